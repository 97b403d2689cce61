// SPDX-License-Identifier: GPL-2.0-or-later
// The whole screen, pixel for pixel, at every wait of a few scripted turns:
// board cells, marks, savings digits and every text of the panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/program.h"
#include "tests/support/board_picture.h"
#include "tests/support/test_game.h"
#include "screen/board.h"

namespace vexa {
namespace {

using testing::kReturn;
using testing::kTab;
using testing::ShownMark;
using testing::ShownText;
using testing::TestGame;

// What the panel shows while the mover chooses, written out as the player
// reads it.
struct PanelShown {
    std::string move, player;
    int playerColour;
    std::string score1, score2, dice;
};

std::vector<ShownText> panelTexts(const PanelShown& p) {
    return {
        {22, 1, "         Zet    :          " + p.move, 6},
        {22, 38, "---------VEXA---------       Scores:", 6},
        {24, 1, "      Speler    :          " + p.player, p.playerColour},
        {24, 38, "---------VEXA---------       1 : " + p.score1, 11},
        {26, 1, "  Teerlingen    :       " + p.dice, 14},
        {26, 38, "---------VEXA---------       2 : " + p.score2, 13},
        {28, 1, "Bevestig met RETURN (sp. 1) of TAB (sp. 2); toggel met andere toets (ESC = END)", 7},
    };
}

struct Wait {
    ShownMark mark;
    PanelShown panel;
    std::string key;  // pressed once the screen has been checked
};

constexpr unsigned char kUpArrow = 24;

TEST(ScreenDuringPlay, EveryWaitShowsTheBoardAndThePanelExactlyAsLaidOut) {
    TestGame game;
    game.start();
    GameState& s = game.state;
    // Column 1 of square 1 holds pieces in rows 2-6, so the first move fills it.
    for (int row = 2; row <= 6; ++row) {
        s.board(1, row, 1) = kOccupied;
        paintCell(game.console, 1, row, 1, kOccupied);
    }
    s.movesLeft = 101;  // the first turn shows move 100, the next 99
    s.scores(1) = 99;   // the double and the blocked column make it three digits
    s.scores(2) = 5;

    const std::vector<Wait> waits = {
        // Move 100, player 1 throws a double 1-1: column 1 of square 1 fills and blocks.
        {{8, 3, kUpArrow, 14}, {" 100 ", " 1 ", 11, " 99 ", " 5 ", " 1  -  1 "}, kReturn},
        // Move 99, his extra turn: 3-5, toggled to square 5, column 3.
        {{8, 49, kUpArrow, 14}, {" 99 ", " 1 ", 11, " 106 ", " 5 ", " 3  -  5 "}, "x"},
        {{19, 26, kUpArrow, 14}, {" 99 ", " 1 ", 11, " 106 ", " 5 ", " 5  -  3 "}, kReturn},
        // Move 98, player 2: row 2 of square 1 starts on a red cell; balance 0 saves.
        {{3, 1, '>', 14}, {" 98 ", " 2 ", 13, " 106 ", " 5 ", " 1  -  2 "}, kTab},
        // Move 97, player 1 again: the savings digit stands in square 7.
        {{8, 28, kUpArrow, 14}, {" 97 ", " 1 ", 11, " 106 ", " 5 ", " 2  -  4 "}, kReturn},
    };
    std::size_t next = 0;
    game.playBy([&](TestGame& g) {
        if (next >= waits.size()) {
            ADD_FAILURE() << "one wait more than scripted";
            return std::string(kReturn);
        }
        const Wait& w = waits[next++];
        EXPECT_EQ(testing::checkBoardPicture(g.screen(), g.state, w.mark), "") << "wait " << next;
        EXPECT_EQ(testing::checkPanelPicture(g.screen(), panelTexts(w.panel)), "") << "wait " << next;
        return w.key;
    });

    const std::pair<int, int> dice[] = {{1, 1}, {3, 5}, {1, 2}, {2, 4}};
    for (const auto& [first, second] : dice) {
        game.rollNext(first, second);
        ASSERT_TRUE(playTurn(game.console, s));
        EXPECT_EQ(s.firstDie, first);
        EXPECT_EQ(s.secondDie, second);
    }
    EXPECT_EQ(next, waits.size());

    for (int row = 1; row <= 6; ++row) EXPECT_EQ(s.board(1, row, 1), kBlocked);
    EXPECT_EQ(s.board(5, 6, 3), kOccupied);
    EXPECT_EQ(s.board(7, 2, 1), 1);
    EXPECT_EQ(s.board(2, 6, 4), kOccupied);
    EXPECT_EQ(s.scores(1), 106);
    // After the last move: no mark, the panel as at its wait.
    EXPECT_EQ(testing::checkBoardPicture(game.console.screen(), s), "");
    EXPECT_EQ(testing::checkPanelPicture(game.console.screen(), panelTexts(waits.back().panel)), "");
}

}  // namespace
}  // namespace vexa
