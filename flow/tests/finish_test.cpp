// SPDX-License-Identifier: GPL-2.0-or-later
// The end of a full game: the savings go to the opponents, the totals, the wait, the exit.
#include <gtest/gtest.h>

#include "flow/finish.h"
#include "tests/support/screen_text.h"
#include "tests/support/test_game.h"
#include "rules/final_scoring.h"
#include "rules/tunes.h"
#include "screen/status_panel.h"

namespace vexa {
namespace {

using testing::TestGame;
using testing::textAt;

TEST(FinishGame, AddsTheOpponentsSavingsShowsTheTotalsAndWaitsForANewKey) {
    // Both players saved, or one only; the sums themselves are tested with the rules.
    const std::vector<std::pair<CellPosition, std::int16_t>> cases[] = {
        {{{8, 1, 1}, 1}, {{8, 6, 6}, 2}, {{7, 2, 3}, 5}},
        {{{7, 4, 4}, 6}, {{7, 1, 6}, 6}},
    };
    for (const auto& balances : cases) {
        SCOPED_TRACE(::testing::PrintToString(balances.size()) + " balances");
        TestGame game;
        game.start();
        GameState& s = game.state;
        for (const auto& [cell, balance] : balances) s.board(cell.square, cell.row, cell.column) = balance;
        s.currentPlayer = 2;
        s.movesLeft = 1;
        s.scores(1) = 10;
        s.scores(2) = 4;
        s.scores(kBank) = 12;
        refreshStatusPanel(game.console, s);
        game.console.setColour(15);  // as the last choice left it
        s.movesLeft = 0;
        GameState totals = s;
        applyFinalScoring(totals);
        // A key pressed while the end tune holds does not end the wait.
        game.backend.pressAfter(0.2, "x");
        int idles = 0;
        std::string shownTotals;
        PitCycles waitBegan = -1;
        game.backend.setOnIdle([&] {
            ++idles;
            waitBegan = game.backend.now();
            shownTotals = textAt(game.screen(), 23, 62, 14) + "|" + textAt(game.screen(), 25, 62, 14) + "|" +
                          textAt(game.screen(), 27, 62, 14);
            game.backend.pressModifier();  // Shift alone ends it too
        });

        try {
            finishGame(game.console, s);
            FAIL() << "finishGame came back";
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.status, 0);
        }

        EXPECT_EQ(idles, 1);
        EXPECT_TRUE(s.scores == totals.scores);
        const auto line = [](const char* label, int value) {
            std::string text = label + formatNumber(value);
            text.resize(14, ' ');
            return text;
        };
        EXPECT_EQ(shownTotals, line("Bank   : ", 12) + "|" + line("Tot. 1 : ", totals.scores(1)) + "|" +
                                   line("Tot. 2 : ", totals.scores(2)));
        for (int row : {23, 25, 27}) EXPECT_EQ(testing::inkColour(game.screen(), row, 62, 14), 15);
        // The score lines still show the start of the last turn.
        EXPECT_EQ(textAt(game.screen(), 24, 71, 4), " 10 ");
        EXPECT_EQ(textAt(game.screen(), 26, 71, 4), " 4  ");
        EXPECT_EQ(testing::frequenciesOf(game.backend.tones()), testing::tuneFrequencies({kGameTune}));
        // Totals and the wait came once only the tune's last note was still
        // to begin: when the sixteenth note stopped sounding.
        std::vector<TonePart> notes;
        for (const TonePart& part : game.backend.tones()) {
            if (part.frequency != 0) notes.push_back(part);
        }
        ASSERT_EQ(notes.size(), 17u);
        EXPECT_EQ(waitBegan, notes[15].start + notes[15].length);
        EXPECT_EQ(game.backend.silenceCount(), 1);
        EXPECT_TRUE(game.backend.restored());
    }
}

}  // namespace
}  // namespace vexa
