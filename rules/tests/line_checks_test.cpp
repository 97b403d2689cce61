// SPDX-License-Identifier: GPL-2.0-or-later
// Blocking full rows, columns and pillars: counts, points, cues and colours.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "flow/tests/screen_text.h"
#include "flow/tests/test_game.h"
#include "rules/line_checks.h"
#include "rules/move_resolution.h"
#include "screen/board.h"

namespace vexa {
namespace {

using testing::TestGame;

// Puts values on the board and paints them, as earlier moves would have.
void place(TestGame& game, int square, int row, int column, std::int16_t value) {
    game.state.board(square, row, column) = value;
    if (value != kFree) paintCell(game.console, game.state, square, row, column);
}

std::vector<TonePart> tonesSince(const TestGame& game, std::size_t first) {
    return {game.backend.tones().begin() + static_cast<long>(first), game.backend.tones().end()};
}

struct RowCase {
    const char* name;
    std::array<std::int16_t, 5> others;  // columns 2-6; the move goes to column 1
    bool blocks;
    std::int16_t entry;
};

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
    TestGame game;
    game.start();
    for (int col = 2; col <= 6; ++col) place(game, 5, 2, col, c.others[static_cast<std::size_t>(col - 2)]);
    game.state.currentPlayer = 1;  // player 1 fills a row: still player 2's line
    const std::size_t tones = game.backend.tones().size();

    occupyCell(game.console, game.state, 5, 2, 1);

    const GameState& s = game.state;
    EXPECT_EQ(s.lineStatus(2, 5, 2), c.entry);
    EXPECT_EQ(s.scores(2), c.blocks ? 6 : 0);
    EXPECT_EQ(s.scores(1), 0);
    for (int col = 1; col <= 6; ++col) {
        const int expected = c.blocks ? kBlocked : col == 1 ? kOccupied : c.others[static_cast<std::size_t>(col - 2)];
        EXPECT_EQ(s.board(5, 2, col), expected) << "column " << col;
        if (expected != kFree) {
            EXPECT_EQ(testing::cellInterior(game.console.screen(), 5, 2, col), expected) << "column " << col;
        }
        EXPECT_TRUE(testing::cellOutlineIntact(game.console.screen(), 5, 2, col)) << "column " << col;
    }
    EXPECT_EQ(testing::frequenciesOf(tonesSince(game, tones)),
              c.blocks ? testing::tuneFrequencies({kRowBlockedCue}) : std::vector<int>{});
    // The column through the move was counted after the row check: a blocked
    // row leaves the moved cell red, which the column counts as 10.
    EXPECT_EQ(s.lineStatus(1, 5, 1), c.blocks ? 10 : 1);
}

INSTANTIATE_TEST_SUITE_P(Rows, RowCheckTest, ::testing::ValuesIn(kRowCases));

TEST(ColumnCheck, BlocksAFullColumnForPlayer1) {
    TestGame game;
    game.start();
    for (int r = 1; r <= 5; ++r) place(game, 3, r, 4, r == 2 ? kBlocked : kOccupied);
    game.state.currentPlayer = 2;

    occupyCell(game.console, game.state, 3, 6, 4);

    EXPECT_EQ(game.state.lineStatus(1, 3, 4), kBlockedLine);
    EXPECT_EQ(game.state.scores(1), 6);
    EXPECT_EQ(game.state.scores(2), 0);
    for (int r = 1; r <= 6; ++r) {
        EXPECT_EQ(game.state.board(3, r, 4), kBlocked);
        EXPECT_EQ(testing::cellInterior(game.console.screen(), 3, r, 4), kBlocked);
    }
}

TEST(PillarCheck, BlocksInEverySquareForTheBankAndRewritesNoLineStatus) {
    TestGame game;
    game.start();
    for (int s = 2; s <= 6; ++s) place(game, s, 4, 1, kOccupied);
    // Older counts of the lines through the pillar's cells stay as they were.
    game.state.lineStatus(2, 3, 4) = 7;
    game.state.lineStatus(1, 3, 1) = 9;
    const std::size_t tones = game.backend.tones().size();

    occupyCell(game.console, game.state, 1, 4, 1);

    EXPECT_EQ(game.state.scores(kBank), 6);
    EXPECT_EQ(game.state.scores(1) + game.state.scores(2), 0);
    for (int s = 1; s <= 6; ++s) {
        EXPECT_EQ(game.state.board(s, 4, 1), kBlocked) << "square " << s;
        EXPECT_EQ(testing::cellInterior(game.console.screen(), s, 4, 1), kBlocked) << "square " << s;
    }
    EXPECT_EQ(game.state.lineStatus(2, 3, 4), 7);
    EXPECT_EQ(game.state.lineStatus(1, 3, 1), 9);
    EXPECT_EQ(testing::frequenciesOf(tonesSince(game, tones)), testing::tuneFrequencies({kPillarBlockedCue}));
}

TEST(LineChecks, OneMoveBlocksRowColumnAndPillarInThatOrder) {
    TestGame game;
    game.start();
    // Cell (2, 3, 4) is the last free cell of its row, its column and its pillar.
    for (int i = 1; i <= 6; ++i) {
        if (i != 4) place(game, 2, 3, i, kOccupied);
        if (i != 3) place(game, 2, i, 4, kOccupied);
        if (i != 2) place(game, i, 3, 4, kOccupied);
    }
    game.state.currentPlayer = 1;
    const std::size_t tones = game.backend.tones().size();
    // What a player sees while each cue holds the program: the moved cell,
    // one other cell of the row, the column and the pillar, and the scores.
    struct Held {
        int moved, row, column, pillar;
        ScoreTable scores;
    };
    std::vector<Held> held;
    game.watched.watch([&](const Framebuffer& picture, PitCycles) {
        held.push_back({testing::cellInterior(picture, 2, 3, 4), testing::cellInterior(picture, 2, 3, 1),
                        testing::cellInterior(picture, 2, 1, 4), testing::cellInterior(picture, 1, 3, 4),
                        game.state.scores});
    });

    occupyCell(game.console, game.state, 2, 3, 4);

    const GameState& s = game.state;
    EXPECT_EQ(testing::frequenciesOf(tonesSince(game, tones)),
              testing::tuneFrequencies({kRowBlockedCue, kColumnBlockedCue, kPillarBlockedCue}));
    // Each cue sounds before its line changes; the line before it has been
    // scored and recoloured by then. The moved cell is green until its row turns red.
    ASSERT_EQ(held.size(), 3u);
    const auto scores = [](int p1, int p2, int bank) {
        ScoreTable t;
        t(1) = static_cast<std::int16_t>(p1);
        t(2) = static_cast<std::int16_t>(p2);
        t(kBank) = static_cast<std::int16_t>(bank);
        return t;
    };
    const Held expected[] = {
        {kOccupied, kOccupied, kOccupied, kOccupied, scores(0, 0, 0)},  // row cue
        {kBlocked, kBlocked, kOccupied, kOccupied, scores(0, 6, 0)},    // column cue
        {kBlocked, kBlocked, kBlocked, kOccupied, scores(6, 6, 0)},     // pillar cue
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("cue " + std::to_string(i + 1));
        EXPECT_EQ(held[i].moved, expected[i].moved);
        EXPECT_EQ(held[i].row, expected[i].row);
        EXPECT_EQ(held[i].column, expected[i].column);
        EXPECT_EQ(held[i].pillar, expected[i].pillar);
        EXPECT_TRUE(held[i].scores == expected[i].scores);
    }
    EXPECT_EQ(s.scores(1), 6);
    EXPECT_EQ(s.scores(2), 6);
    EXPECT_EQ(s.scores(kBank), 6);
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
                EXPECT_EQ(testing::cellInterior(game.console.screen(), q, r, c), kBlocked);
                EXPECT_TRUE(testing::cellOutlineIntact(game.console.screen(), q, r, c));
            }
        }
    }
    EXPECT_EQ(blocked, 16);
    EXPECT_EQ(blockedInSquare2, 11);
}

}  // namespace
}  // namespace vexa
