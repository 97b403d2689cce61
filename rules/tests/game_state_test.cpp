// SPDX-License-Identifier: GPL-2.0-or-later
// The game's initial values and where each line's savings balance lives.
#include <gtest/gtest.h>

#include "rules/game_state.h"

namespace vexa {
namespace {

TEST(SavingsCell, EachPlayerReadsHisOwnLinesAlongHisOwnDirection) {
    struct Case {
        int player, square, line;
        CellPosition cell;
    };
    const Case cases[] = {
        {1, 2, 4, {8, 2, 4}},  // player 1: row = play square, column = line
        {2, 2, 4, {7, 4, 2}},  // player 2: row = line, column = play square
        {1, 6, 3, {8, 6, 3}},
        {2, 1, 6, {7, 6, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(savingsCellOf(c.player, c.square, c.line), c.cell)
            << "player " << c.player << ", square " << c.square << ", line " << c.line;
    }
    EXPECT_EQ(savingsSquareOf(1), 8);
    EXPECT_EQ(savingsSquareOf(2), 7);
}

TEST(SetUpGame, GivesTheInitialValuesAndLeavesTheTablesAtZero) {
    GameState s{};
    setUpGame(s);

    EXPECT_EQ(s.currentPlayer, 2);  // so the first change of player gives player 1
    EXPECT_EQ(s.extraTurn, 0);
    EXPECT_EQ(s.movesLeft, 217);
    EXPECT_EQ(s.confirmKey[1], '\r');
    EXPECT_EQ(s.confirmKey[2], '\t');
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(s.scores(i), 0);
    for (std::int16_t cell : s.board.cells) ASSERT_EQ(cell, 0);
    for (std::int16_t entry : s.lineStatus.entries) ASSERT_EQ(entry, 0);
}

}  // namespace
}  // namespace vexa
