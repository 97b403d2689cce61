// SPDX-License-Identifier: GPL-2.0-or-later
// Blocking full rows, columns and pillars: counts, points, owners, cues and
// the order of the blocked lines.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "rules/line_checks.h"
#include "rules/move_resolution.h"
#include "tests/support/case_names.h"

namespace vexa {
namespace {

// The tests lay cells straight onto an empty board, play the completing cell through occupyCell,
// and then compare the board, the scores, the line status and the returned outcome. Going through
// occupyCell runs the row, column and pillar checks together, so a line blocked by an earlier
// check is already red when a later one counts it. A table of rows comes first, then a column, a
// pillar, and one move that completes all three.
std::array<CellPosition, kLineCells> rowCells(int square, int row) {
    std::array<CellPosition, kLineCells> cells;
    for (int c = 1; c <= kLineCells; ++c) cells[static_cast<std::size_t>(c - 1)] = {square, row, c};
    return cells;
}

struct RowCase {
    const char* name;
    // Raw cell values: 0 is free, 2 occupied, 12 blocked.
    std::array<std::int16_t, 5> others;  // columns 2-6; the move goes to column 1
    bool blocks;
    // The line status expected after the move, with the moved cell counted as occupied: 2, 2, 12,
    // 0, 0 and the move give 1 + 1 + 10 + 1 = 13.
    std::int16_t entry;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in RowCase's namespace;
// without it a failing case would be printed as raw bytes.
void PrintTo(const RowCase& c, std::ostream* out) { *out << c.name; }

// A row is full when tens and units add up to six. Five blocked and the move count 51, and 5 + 1 =
// 6 blocks; 32 and 41 both add up to 5 and do not.
const RowCase kRowCases[] = {
    {"five occupied and the move: full", {2, 2, 2, 2, 2}, true, kBlockedLine},
    {"one occupied and five blocked: full, the red ones set again", {12, 12, 12, 12, 12}, true,
     kBlockedLine},
    {"three occupied, one blocked, two free", {2, 2, 12, 0, 0}, false, 13},
    {"five non-free of mixed kinds never block", {12, 12, 12, 2, 0}, false, 32},
    {"four blocked and the move, one free", {12, 12, 12, 12, 0}, false, 41},
};

class RowCheckTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowCheckTest, CountsAndBlocksTheRowForPlayer2WhoeverMoved) {
    const RowCase& c = GetParam();
    SCOPED_TRACE(c.name);
    GameState s{};
    for (int col = 2; col <= 6; ++col) s.board(5, 2, col) = c.others[static_cast<std::size_t>(col - 2)];
    s.currentPlayer = 1;  // player 1 fills a row: still player 2's line

    const MoveOutcome outcome = occupyCell(s, 5, 2, 1);

    // A full row's count is overwritten by kBlockedLine, so the digits remain visible just for
    // rows that stay open.
    EXPECT_EQ(s.lineStatus(2, 5, 2), c.entry);
    EXPECT_EQ(s.scores(2), c.blocks ? 6 : 0);
    EXPECT_EQ(s.scores(1), 0);
    for (int col = 1; col <= 6; ++col) {
        const int expected = c.blocks ? kBlocked : col == 1 ? kOccupied : c.others[static_cast<std::size_t>(col - 2)];
        EXPECT_EQ(s.board(5, 2, col), expected) << "column " << col;
    }
    EXPECT_EQ(outcome.cell, (CellPosition{5, 2, 1}));
    ASSERT_EQ(outcome.blocked.size(), c.blocks ? 1 : 0);
    if (c.blocks) {
        const BlockedLine& row = outcome.blocked[0];
        EXPECT_EQ(row.kind, BlockedLine::Kind::kRow);
        EXPECT_EQ(row.owner, 2);
        EXPECT_STREQ(row.cue, kRowBlockedCue);
        EXPECT_EQ(row.cells, rowCells(5, 2));
        EXPECT_EQ(row.points, 6);
    }
    EXPECT_EQ(outcome.points(2), c.blocks ? 6 : 0);
    // The column through the move was counted after the row check: a blocked
    // row leaves the moved cell red, which the column counts as 10.
    EXPECT_EQ(s.lineStatus(1, 5, 1), c.blocks ? 10 : 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, RowCheckTest, ::testing::ValuesIn(kRowCases), testing::NamedCase{});

TEST(ColumnCheck, BlocksAFullColumnForPlayer1) {
    GameState s{};
    // The red cell in row 2 makes the count 15 after the move, and 1 + 5 = 6 is full: cells
    // blocked earlier help to complete a line.
    for (int r = 1; r <= 5; ++r) s.board(3, r, 4) = r == 2 ? kBlocked : kOccupied;
    s.currentPlayer = 2;

    const MoveOutcome outcome = occupyCell(s, 3, 6, 4);

    EXPECT_EQ(s.lineStatus(1, 3, 4), kBlockedLine);
    EXPECT_EQ(s.scores(1), 6);
    EXPECT_EQ(s.scores(2), 0);
    for (int r = 1; r <= 6; ++r) EXPECT_EQ(s.board(3, r, 4), kBlocked);
    ASSERT_EQ(outcome.blocked.size(), 1);
    EXPECT_EQ(outcome.blocked[0].kind, BlockedLine::Kind::kColumn);
    EXPECT_EQ(outcome.blocked[0].owner, 1);
    EXPECT_STREQ(outcome.blocked[0].cue, kColumnBlockedCue);
    // Painted from the top row down.
    for (int r = 1; r <= 6; ++r) {
        EXPECT_EQ(outcome.blocked[0].cells[static_cast<std::size_t>(r - 1)], (CellPosition{3, r, 4}));
    }
}

TEST(PillarCheck, BlocksInEverySquareForTheBankAndRewritesNoLineStatus) {
    GameState s{};
    // Square 1 is left free for the move. Its row and column there hold nothing else, so neither
    // player scores.
    for (int q = 2; q <= 6; ++q) s.board(q, 4, 1) = kOccupied;
    // Older counts of the lines through the pillar's cells stay as they were.
    s.lineStatus(2, 3, 4) = 7;
    s.lineStatus(1, 3, 1) = 9;

    const MoveOutcome outcome = occupyCell(s, 1, 4, 1);

    EXPECT_EQ(s.scores(kBank), 6);
    EXPECT_EQ(s.scores(1) + s.scores(2), 0);
    for (int q = 1; q <= 6; ++q) EXPECT_EQ(s.board(q, 4, 1), kBlocked) << "square " << q;
    // Cell (3, 4, 1) has just turned red, so a fresh count of either line would give 10. The old
    // values survive because checkPillar changes cells and scores without recounting the rows and
    // columns they belong to.
    EXPECT_EQ(s.lineStatus(2, 3, 4), 7);
    EXPECT_EQ(s.lineStatus(1, 3, 1), 9);
    ASSERT_EQ(outcome.blocked.size(), 1);
    EXPECT_EQ(outcome.blocked[0].kind, BlockedLine::Kind::kPillar);
    EXPECT_EQ(outcome.blocked[0].owner, kBank);
    EXPECT_STREQ(outcome.blocked[0].cue, kPillarBlockedCue);
    for (int q = 1; q <= 6; ++q) {
        EXPECT_EQ(outcome.blocked[0].cells[static_cast<std::size_t>(q - 1)], (CellPosition{q, 4, 1}));
    }
    EXPECT_EQ(outcome.points(kBank), 6);
}

TEST(LineChecks, OneMoveBlocksRowColumnAndPillarInThatOrder) {
    GameState s{};
    // Cell (2, 3, 4) is the last free cell of its row, its column and its pillar.
    for (int i = 1; i <= 6; ++i) {
        // Skipping the shared index leaves cell (2, 3, 4) free in all three lines.
        if (i != 4) s.board(2, 3, i) = kOccupied;
        if (i != 3) s.board(2, i, 4) = kOccupied;
        if (i != 2) s.board(i, 3, 4) = kOccupied;
    }
    s.currentPlayer = 1;

    // The row check turns the moved cell red before the column is counted. The column then counts
    // five occupied and one blocked, 15, which is still full, and so does the pillar after it.
    const MoveOutcome outcome = occupyCell(s, 2, 3, 4);

    ASSERT_EQ(outcome.blocked.size(), 3);
    const struct {
        BlockedLine::Kind kind;
        int owner;
        const char* cue;
        // The end cells pin down the painting order: left to right, top to bottom, square 1 to
        // square 6.
        CellPosition first, last;
    } expected[] = {
        {BlockedLine::Kind::kRow, 2, kRowBlockedCue, {2, 3, 1}, {2, 3, 6}},
        {BlockedLine::Kind::kColumn, 1, kColumnBlockedCue, {2, 1, 4}, {2, 6, 4}},
        {BlockedLine::Kind::kPillar, kBank, kPillarBlockedCue, {1, 3, 4}, {6, 3, 4}},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        const BlockedLine& line = outcome.blocked[i];
        EXPECT_EQ(line.kind, expected[i].kind);
        EXPECT_EQ(line.owner, expected[i].owner);
        EXPECT_STREQ(line.cue, expected[i].cue);
        EXPECT_EQ(line.cells.front(), expected[i].first);
        EXPECT_EQ(line.cells.back(), expected[i].last);
        EXPECT_EQ(line.points, 6);
    }
    EXPECT_EQ(s.scores(1), 6);
    EXPECT_EQ(s.scores(2), 6);
    EXPECT_EQ(s.scores(kBank), 6);
    // These agree because the scores started at zero and nothing but this move has added to them.
    EXPECT_TRUE(outcome.points == s.scores);
    EXPECT_EQ(s.lineStatus(2, 2, 3), kBlockedLine);
    EXPECT_EQ(s.lineStatus(1, 2, 4), kBlockedLine);
    int blocked = 0;
    int blockedInSquare2 = 0;
    for (int q = 1; q <= 6; ++q) {
        for (int r = 1; r <= 6; ++r) {
            for (int c = 1; c <= 6; ++c) {
                if (s.board(q, r, c) != kBlocked) continue;
                ++blocked;
                blockedInSquare2 += q == 2 ? 1 : 0;
            }
        }
    }
    // Three lines of six share the moved cell, which counts once: 18 - 2 = 16.
    EXPECT_EQ(blocked, 16);
    // The row and the column lie in square 2 and share one cell, 6 + 6 - 1 = 11; the pillar's
    // other five cells are in the other squares.
    EXPECT_EQ(blockedInSquare2, 11);
}

}  // namespace
}  // namespace vexa
