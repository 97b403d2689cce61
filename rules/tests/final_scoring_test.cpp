// SPDX-License-Identifier: GPL-2.0-or-later
// Final scoring: each player's savings go to the opponent.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "rules/final_scoring.h"

namespace vexa {
namespace {

// Balances are written straight onto savings squares 7 and 8, the scores get known values, and the
// totals are compared after applyFinalScoring, with the bank expected to stay at 12.
TEST(FinalScoring, AddsEachPlayersSavingsToTheOpponent) {
    struct Case {
        const char* name;
        std::vector<std::pair<CellPosition, std::int16_t>> balances;
        // In the first case player 1 gains square 7's 5, 10 + 5 = 15, and player 2 gains square
        // 8's 1 + 2, 4 + 3 = 7.
        int total1, total2;
    };
    // Scores before: player 1 10, player 2 4, bank 12.
    const Case cases[] = {
        {"square 8 sums to 3, square 7 to 5", {{{8, 1, 1}, 1}, {{8, 6, 6}, 2}, {{7, 2, 3}, 5}}, 15, 7},
        {"a player who never saved gives nothing", {{{7, 4, 4}, 6}, {{7, 1, 6}, 6}}, 22, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameState s{};
        for (const auto& [cell, balance] : c.balances) s.board(cell.square, cell.row, cell.column) = balance;
        s.scores(1) = 10;
        s.scores(2) = 4;
        s.scores(kBank) = 12;
        applyFinalScoring(s);
        EXPECT_EQ(s.scores(1), c.total1);
        EXPECT_EQ(s.scores(2), c.total2);
        EXPECT_EQ(s.scores(kBank), 12);
    }
}

}  // namespace
}  // namespace vexa
