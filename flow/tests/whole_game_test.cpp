// SPDX-License-Identifier: GPL-2.0-or-later
// A whole game of 216 turns, played key by key as two players would, checked after every move.
#include <gtest/gtest.h>

#include "flow/program.h"
#include "rules/dice_roll.h"
#include "tests/support/board_picture.h"
#include "tests/support/game_checks.h"
#include "tests/support/screen_text.h"
#include "tests/support/test_game.h"

namespace vexa {
namespace {

using testing::kEscape;
using testing::kReturn;
using testing::kTab;
using testing::TestGame;
using testing::textAt;

GameState stateAfterSetUp() {
    GameState s{};
    s.currentPlayer = 2;
    s.movesLeft = 217;
    s.confirmKey = {0, '\r', '\t'};
    return s;
}

TEST(WholeGame, TwoHundredSixteenTurnsKeepTheInvariantsAndTheTotalsMatchTheSavings) {
    TestGame game;
    // Draws with a double every seventh turn; the rest spread over all faces.
    std::vector<double> draws;
    for (int turn = 0; turn < 216; ++turn) {
        const int first = (turn * 5) % 6 + 1;
        const int second = turn % 7 == 3 ? first : (first + turn % 5) % 6 + 1;
        draws.push_back(unitForDie(first));
        draws.push_back(unitForDie(second));
    }
    game.backend.scriptRandom(draws);
    // ESC skips the rules pages; the "q" after it toggles the first choice.
    game.backend.press(kEscape);
    game.backend.press("q");

    testing::MoveChecker checker(stateAfterSetUp());
    ScoreTable shownScores;  // what the next panel refresh shows
    int waits = 0;
    int declinedStops = 0;
    std::string totalsShown;
    std::vector<int> totalsColours;
    game.playBy([&](TestGame& g) -> std::string {
        const GameState& s = g.state;
        if (s.movesLeft == 0) {  // the final totals wait for a key
            totalsShown = textAt(g.screen(), 23, 62, 14) + textAt(g.screen(), 25, 62, 14) +
                          textAt(g.screen(), 27, 62, 14);
            // No colour of their own: the last move left white current.
            for (int row : {23, 25, 27}) totalsColours.push_back(testing::inkColour(g.screen(), row, 62, 14));
            return "k";
        }
        EXPECT_EQ(textAt(g.screen(), 22, 28, 5).substr(0, formatNumber(s.movesLeft).size()),
                  formatNumber(s.movesLeft));
        EXPECT_EQ(textAt(g.screen(), 24, 28, 3), formatNumber(s.currentPlayer));
        EXPECT_EQ(textAt(g.screen(), 24, 71, 4).substr(0, formatNumber(shownScores(1)).size()),
                  formatNumber(shownScores(1)));
        EXPECT_EQ(textAt(g.screen(), 26, 71, 4).substr(0, formatNumber(shownScores(2)).size()),
                  formatNumber(shownScores(2)));
        ++waits;
        const std::string own = s.currentPlayer == 1 ? kReturn : kTab;
        const std::string other = s.currentPlayer == 1 ? kTab : kReturn;
        switch (waits % 11) {
            case 2: return "t";    // toggle, confirm at the next wait
            case 5: return other;  // the other player's key toggles too
            case 8:
                if (declinedStops == 3) return own;
                ++declinedStops;
                g.backend.pressAfter(0.3, "n");  // declines the stop and toggles
                return kEscape;
            default: return own;
        }
    });

    int status = -1;
    try {
        runGame(game.console, game.state, [&](const GameState& s) {
            const std::string fault = checker.check(s);
            ASSERT_EQ(fault, "") << "after move " << checker.moves() + 1;
            // The whole board picture is dearer to check: every sixth move and the last.
            if (checker.moves() % 6 == 0) {
                ASSERT_EQ(testing::checkBoardPicture(game.console.screen(), s), "") << "after move " << checker.moves();
            }
            shownScores = s.scores;
        });
    } catch (const ProgramExit& exit) {
        status = exit.status;
    }

    EXPECT_EQ(status, 0);
    EXPECT_EQ(checker.moves(), 216);
    EXPECT_EQ(game.state.movesLeft, 0);
    EXPECT_EQ(checker.checkTotals(game.state), "");
    const auto line = [](const char* label, int value) {
        std::string text = label + formatNumber(value);
        text.resize(14, ' ');
        return text;
    };
    EXPECT_EQ(totalsShown, line("Bank   : ", game.state.scores(kBank)) + line("Tot. 1 : ", game.state.scores(1)) +
                               line("Tot. 2 : ", game.state.scores(2)));
    EXPECT_EQ(totalsColours, (std::vector<int>{15, 15, 15}));
    // The stream reached every kind of move.
    EXPECT_GT(checker.doubles(), 20);
    EXPECT_GT(checker.saves(), 0);
    EXPECT_GT(checker.blockedLines(), 0);
    EXPECT_EQ(declinedStops, 3);
}

}  // namespace
}  // namespace vexa
