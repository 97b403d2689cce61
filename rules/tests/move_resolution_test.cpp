// SPDX-License-Identifier: GPL-2.0-or-later
// The walk along a game line: occupying, passing, saving, and what the move
// reports it did.
#include <gtest/gtest.h>

#include <array>

#include "rules/move_resolution.h"
#include "tests/support/case_names.h"

namespace vexa {
namespace {

// The i-th cell (0-5) of a player's line in walking order.
CellPosition walkCell(int player, int square, int line, int i) {
    return player == 1 ? CellPosition{square, 6 - i, line} : CellPosition{square, line, 1 + i};
}

struct WalkCase {
    const char* name;
    int player, square, line;
    // In the table 0 stands for a free cell, 2 for an occupied one and 12 for a blocked one.
    std::array<std::int16_t, 6> cells;  // in walking order
    std::int16_t balance;
    bool lineBlocked;  // status entry 60
    int landing;       // walk index of the cell occupied, -1 for a save
    // A landing leaves the balance as it was: passing blocked cells needs savings but does not
    // spend them. A save adds 1, except at 6, where scoreGain is 1 instead.
    int balanceAfter;
    int scoreGain;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const WalkCase& c, std::ostream* out) { *out << c.name; }

// Take balance 3 over {12, 2, 12, 12, 0, 0}: the blocked cells at 0, 2 and 3 use up the three
// passes, the occupied cell at 1 costs none, and the walk lands at index 4 with the balance still
// 3.
const WalkCase kWalkCases[] = {
    {"balance 0 saves at the first blocked cell, free cells behind it or not", 1, 2, 3,
     {12, 0, 0, 0, 0, 0}, 0, false, -1, 1, 0},
    {"balance 1 passes one blocked cell and saves at the second", 2, 3, 4,
     {2, 12, 12, 0, 0, 0}, 1, false, -1, 2, 0},
    {"balance 2 passes both and lands behind them", 2, 3, 4, {2, 12, 12, 0, 0, 0}, 2, false, 3, 2, 0},
    {"player 1 walks his column up from the bottom row", 1, 1, 5, {2, 2, 0, 0, 0, 0}, 0, false, 2, 0, 0},
    {"player 2 walks his row from the left", 2, 6, 1, {0, 0, 0, 0, 0, 0}, 0, false, 0, 0, 0},
    {"occupied cells cost nothing", 2, 4, 2, {2, 2, 2, 2, 0, 0}, 0, false, 4, 0, 0},
    {"balance 3 passes three blocked cells among occupied ones", 1, 5, 6,
     {12, 2, 12, 12, 0, 0}, 3, false, 4, 3, 0},
    {"a blocked line saves without a walk", 1, 4, 4, {12, 12, 12, 12, 12, 12}, 3, true, -1, 4, 0},
    {"a blocked line at balance 6 earns a point and stays 6", 2, 2, 5,
     {12, 12, 12, 12, 12, 12}, 6, true, -1, 6, 1},
    // Only the status entry is looked at: a walk here would land at once.
    {"the status entry alone decides that a line is blocked", 1, 6, 2, {0, 0, 0, 0, 0, 0}, 0, true,
     -1, 1, 0},
};

class WalkTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WalkTest, ResolvesTheMoveAsTheWalkRuleSays) {
    const WalkCase& c = GetParam();
    SCOPED_TRACE(c.name);
    GameState s{};
    setUpGame(s);
    for (int i = 0; i < 6; ++i) {
        const CellPosition cell = walkCell(c.player, c.square, c.line, i);
        // Overwrites whatever setUpGame left on these six cells, so the line holds exactly the
        // case's values.
        s.board(cell.square, cell.row, cell.column) = c.cells[static_cast<std::size_t>(i)];
    }
    const CellPosition savings = savingsCellOf(c.player, c.square, c.line);
    s.board(savings.square, savings.row, savings.column) = c.balance;
    if (c.lineBlocked) s.lineStatus(c.player, c.square, c.line) = kBlockedLine;
    s.currentPlayer = static_cast<std::int16_t>(c.player);
    s.squareDie = static_cast<std::int16_t>(c.square);
    s.lineDie = static_cast<std::int16_t>(c.line);
    // Player and dice have to be set before this call, since they choose the line whose first cell
    // the next check expects: row 6 for player 1, column 1 for player 2.
    startWalk(s);
    EXPECT_EQ(CellPosition(c.square, s.walkRow, s.walkColumn), walkCell(c.player, c.square, c.line, 0));
    // Copied after startWalk and before the move, so the later comparisons show only what
    // resolveMove changed.
    const GameState before = s;

    const MoveOutcome outcome = resolveMove(s);

    for (int i = 0; i < 6; ++i) {
        const CellPosition cell = walkCell(c.player, c.square, c.line, i);
        // With landing -1 no index matches, so a save must leave all six cells untouched.
        const int expected = i == c.landing ? kOccupied : c.cells[static_cast<std::size_t>(i)];
        EXPECT_EQ(s.board(cell.square, cell.row, cell.column), expected) << "walk cell " << i;
    }
    if (c.landing >= 0) {
        const CellPosition landed = walkCell(c.player, c.square, c.line, c.landing);
        EXPECT_EQ(s.walkRow, landed.row);
        EXPECT_EQ(s.walkColumn, landed.column);
        EXPECT_EQ(outcome.kind, MoveOutcome::Kind::kCellTaken);
        EXPECT_EQ(outcome.cell, landed);
        EXPECT_TRUE(outcome.blocked.empty());
        EXPECT_EQ(outcome.saveCue, nullptr);
    } else {
        EXPECT_EQ(outcome.kind, MoveOutcome::Kind::kSaved);
        EXPECT_EQ(outcome.cell, savings);
        EXPECT_EQ(outcome.balance, c.balanceAfter);
        EXPECT_EQ(outcome.pointInsteadOfBalance, c.scoreGain == 1);
        EXPECT_STREQ(outcome.saveCue, c.player == 1 ? kSaveCuePlayer1 : kSaveCuePlayer2);
    }
    // Exactly the chosen line's balance may change, nothing else in either savings square.
    for (int q = 7; q <= 8; ++q) {
        for (int r = 1; r <= 6; ++r) {
            for (int col = 1; col <= 6; ++col) {
                // With balance 2 and a landing the chosen cell must still hold 2; with balance 1
                // and a save it must hold 2 as well. The other cells of squares 7 and 8 are
                // compared with the copy.
                const int expected = CellPosition{q, r, col} == savings ? c.balanceAfter : before.board(q, r, col);
                EXPECT_EQ(s.board(q, r, col), expected) << "savings cell (" << q << ", " << r << ", " << col << ")";
            }
        }
    }
    EXPECT_EQ(s.scores(c.player), before.scores(c.player) + c.scoreGain);
    EXPECT_EQ(s.scores(otherPlayer(c.player)), before.scores(otherPlayer(c.player)));
    EXPECT_EQ(outcome.points(c.player), c.scoreGain);
    EXPECT_EQ(outcome.points(otherPlayer(c.player)) + outcome.points(kBank), 0);
}

INSTANTIATE_TEST_SUITE_P(Walks, WalkTest, ::testing::ValuesIn(kWalkCases), testing::NamedCase{});

// Calls savePoint directly, without setUpGame or a walk: the player and the two dice are enough to
// find the savings cell.
TEST(SavePoint, EachPlayerHasHisCueAndHisOwnSavingsCell) {
    for (int player = 1; player <= 2; ++player) {
        GameState s{};
        s.currentPlayer = static_cast<std::int16_t>(player);
        s.squareDie = 3;
        s.lineDie = 5;
        const MoveOutcome outcome = savePoint(s);
        // The cues are spelled out here, while WalkTest compares with the constants, so a change
        // to a constant is noticed only by this test.
        EXPECT_STREQ(outcome.saveCue, player == 1 ? "o3l16co2ba" : "o2l16co1ba");
        EXPECT_EQ(outcome.cell, savingsCellOf(player, 3, 5));
        EXPECT_EQ(outcome.balance, 1);
        EXPECT_EQ(s.board(outcome.cell.square, outcome.cell.row, outcome.cell.column), 1);
    }
}

}  // namespace
}  // namespace vexa
