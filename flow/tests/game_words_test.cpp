// SPDX-License-Identifier: GPL-2.0-or-later
// The game's texts in every language: each catalogue keeps to the room its
// texts have, and the panel, the stop question and the totals stand where
// the Dutch do, so values land in their columns and one text covers another.
#include "flow/game_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "flow/stop.h"
#include "screen/status_panel.h"
#include "tests/support/languages.h"
#include "tests/support/screen_text.h"
#include "tests/support/test_game.h"

namespace vexa::testing {
std::span<const Catalogue> brokenCatalogues();
}

namespace vexa {
namespace {

using testing::everyLanguage;
using testing::inkColour;
using testing::Speaking;
using testing::TestGame;
using testing::textAt;

TEST(GameWords, EveryShippedCatalogueHasEveryTextAndEachFitsItsRoom) {
    ASSERT_FALSE(shippedCatalogues().empty());
    for (const Catalogue& catalogue : shippedCatalogues()) {
        EXPECT_EQ(catalogueProblems(catalogue), std::vector<std::string>{}) << catalogue.language;
    }
}

TEST(GameWords, ACatalogueThatDoesNotFitOrLacksTextsSaysWhat) {
    const Catalogue* broken = findCatalogue(testing::brokenCatalogues(), "en");
    ASSERT_NE(broken, nullptr);
    const auto problems = catalogueProblems(*broken);
    // It has the title and a move label two columns too wide; of the rest
    // of the game's texts, none.
    ASSERT_EQ(problems.size(), gameTexts().size() - 1);
    EXPECT_EQ(std::count(problems.begin(), problems.end(),
                         "screen: status panel \"         Zet    :          \": 29 columns, not 27"),
              1);
    for (const std::string& problem : problems) {
        EXPECT_TRUE(problem.ends_with(": not translated") || problem.find("Zet") != std::string::npos) << problem;
    }
}

TEST(GameWords, ThePanelTheStopQuestionAndTheTotalsKeepTheDutchColumnsInEveryLanguage) {
    for (const std::string& language : everyLanguage()) {
        SCOPED_TRACE(language);
        const Speaking speaking{language};
        TestGame game;
        game.backend.keepPictures();
        game.start();
        const Framebuffer& screen = game.console.screen();
        game.state.movesLeft = 216;
        game.state.currentPlayer = 2;
        game.state.scores(1) = 7;
        game.state.scores(2) = 123;
        game.state.scores(kBank) = 42;
        refreshStatusPanel(game.console, game.state);
        showDiceLine(game.console, 3, 5);
        showFinalTotals(game.console, game.state);

        EXPECT_EQ(textAt(screen, 22, 1, 27), translated(kStatusContext, kMoveLabel));
        EXPECT_EQ(textAt(screen, 22, 28, 5), " 216 ");
        EXPECT_EQ(textAt(screen, 22, 38, 36), translated(kStatusContext, kPanelHeader));
        EXPECT_EQ(textAt(screen, 24, 1, 27), translated(kStatusContext, kPlayerLabel));
        EXPECT_EQ(textAt(screen, 24, 28, 3), " 2 ");
        EXPECT_EQ(inkColour(screen, 24, 1, 29), 13);
        EXPECT_EQ(textAt(screen, 26, 1, 24), translated(kStatusContext, kDiceLabel));
        EXPECT_EQ(textAt(screen, 26, 25, 9), " 3  -  5 ");
        EXPECT_EQ(textAt(screen, 24, 71, 3), " 7 ");
        EXPECT_EQ(textAt(screen, 26, 71, 5), " 123 ");
        // The totals' digits stand under the scores'.
        EXPECT_EQ(textAt(screen, 23, 62, 13), std::string{translated(kTotalsContext, kBankLabel)} + " 42 ");
        EXPECT_EQ(textAt(screen, 25, 62, 12), std::string{translated(kTotalsContext, kTotal1Label)} + " 7 ");
        EXPECT_EQ(textAt(screen, 27, 62, 14), std::string{translated(kTotalsContext, kTotal2Label)} + " 123 ");

        // The question and the instruction line cover each other exactly.
        game.backend.press("x");
        EXPECT_EQ(confirmStop(game.console), "x");
        bool asked = false;
        for (const auto& frame : game.backend.keptPictures()) {
            asked = asked || textAt(frame.picture, 28, 1, 80) == std::string{translated(kStopContext, kStopQuestion)} + " ";
        }
        EXPECT_TRUE(asked) << "the question stood alone on its row";
        EXPECT_EQ(textAt(screen, 28, 1, 80), std::string{translated(kStatusContext, kInstructionLine)} + " ");
        EXPECT_EQ(inkColour(screen, 28, 1, 79), 7);
    }
}

}  // namespace
}  // namespace vexa
