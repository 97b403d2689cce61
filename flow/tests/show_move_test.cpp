// SPDX-License-Identifier: GPL-2.0-or-later
// Showing a resolved move: the picture it leaves, its cues, and what a player
// sees while each cue holds the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/show_move.h"
#include "tests/support/board_picture.h"
#include "tests/support/screen_text.h"
#include "tests/support/test_game.h"
#include "rules/move_resolution.h"
#include "screen/board.h"
#include "tests/support/case_names.h"

namespace vexa {
namespace {

using testing::TestGame;

std::vector<TonePart> tonesSince(const TestGame& game, std::size_t first) {
    return {game.backend.tones().begin() + static_cast<long>(first), game.backend.tones().end()};
}

// Puts values on the board and shows them, as earlier moves would have.
void place(TestGame& game, const CellPosition& cell, std::int16_t value) {
    game.state.board(cell.square, cell.row, cell.column) = value;
    if (cell.square > kPlaySquares) {
        showSavingsBalance(game.console, cell, value);
    } else if (value != kFree) {
        paintCell(game.console, cell.square, cell.row, cell.column, value);
    }
}

struct ShownMoveCase {
    const char* name;
    int player, square, line;
    std::vector<std::pair<CellPosition, std::int16_t>> before;
};

void PrintTo(const ShownMoveCase& c, std::ostream* out) { *out << c.name; }

const ShownMoveCase kShownMoves[] = {
    {"a plain occupation turns one cell green", 1, 1, 5, {{{1, 6, 5}, kOccupied}}},
    {"a save shows the new balance", 2, 3, 4, {{{3, 4, 1}, kBlocked}, {{7, 4, 3}, 2}}},
    {"a save at balance 6 shows 6 again", 2, 2, 5, {{{2, 5, 1}, kBlocked}, {{7, 5, 2}, 6}}},
    {"a full row turns red", 1, 5, 1,
     {{{5, 1, 2}, kOccupied}, {{5, 1, 3}, kBlocked}, {{5, 1, 4}, kOccupied}, {{5, 1, 5}, kOccupied},
      {{5, 1, 6}, kOccupied}, {{5, 2, 1}, kOccupied}, {{5, 3, 1}, kOccupied}, {{5, 4, 1}, kOccupied},
      {{5, 5, 1}, kOccupied}, {{5, 6, 1}, kBlocked}}},
    {"a full column turns red", 1, 3, 4,
     {{{3, 1, 4}, kOccupied}, {{3, 2, 4}, kBlocked}, {{3, 3, 4}, kOccupied}, {{3, 4, 4}, kOccupied},
      {{3, 5, 4}, kOccupied}}},
    {"a full pillar turns red in every square", 2, 6, 2,
     {{{1, 2, 1}, kOccupied}, {{2, 2, 1}, kOccupied}, {{3, 2, 1}, kBlocked}, {{4, 2, 1}, kOccupied},
      {{5, 2, 1}, kOccupied}}},
};

class ShownMoveTest : public ::testing::TestWithParam<ShownMoveCase> {};

TEST_P(ShownMoveTest, LeavesThePictureTheStateDescribesAfterItsCues) {
    const ShownMoveCase& c = GetParam();
    SCOPED_TRACE(c.name);
    TestGame game;
    game.start();
    game.console.setColour(15);  // as the choice leaves it
    for (const auto& [cell, value] : c.before) place(game, cell, value);
    GameState& s = game.state;
    s.currentPlayer = static_cast<std::int16_t>(c.player);
    s.squareDie = static_cast<std::int16_t>(c.square);
    s.lineDie = static_cast<std::int16_t>(c.line);
    startWalk(s);
    const std::size_t tones = game.backend.tones().size();

    const MoveOutcome outcome = resolveMove(s);
    showMove(game.console, outcome);

    EXPECT_EQ(testing::checkBoardPicture(game.console.screen(), s), "");
    std::vector<std::string> cues;
    if (outcome.saveCue != nullptr) cues.push_back(outcome.saveCue);
    for (const BlockedLine& line : outcome.blocked) cues.push_back(line.cue);
    EXPECT_EQ(testing::frequenciesOf(tonesSince(game, tones)), testing::tuneFrequencies(cues));
}

INSTANTIATE_TEST_SUITE_P(Moves, ShownMoveTest, ::testing::ValuesIn(kShownMoves), testing::NamedCase{});

TEST(ShowMove, TheSaveCueSoundsBeforeTheDigitAndHoldsUntilItsLastNote) {
    for (int player = 1; player <= 2; ++player) {
        TestGame game;
        game.start();
        game.console.setColour(15);
        GameState& s = game.state;
        s.currentPlayer = static_cast<std::int16_t>(player);
        s.squareDie = 3;
        s.lineDie = 5;
        const std::size_t tonesBefore = game.backend.tones().size();

        showMove(game.console, savePoint(s));

        const std::vector<TonePart> cue = tonesSince(game, tonesBefore);
        EXPECT_EQ(testing::frequenciesOf(cue),
                  testing::tuneFrequencies({player == 1 ? kSaveCuePlayer1 : kSaveCuePlayer2}));
        // The picture presented while the cue held shows no digit yet; the
        // digit came once only the cue's last note was still to begin.
        const CellPosition cell = savingsCellOf(player, 3, 5);
        const auto [row, column] = testing::cellTextPosition(cell.square, cell.row, cell.column);
        EXPECT_EQ(testing::textAt(game.screen(), row, column, 1, 15), " ");
        EXPECT_EQ(testing::textAt(game.console.screen(), row, column, 1, 15), "1");
        EXPECT_EQ(testing::inkColour(game.console.screen(), row, column, 1, 15), 15);
        EXPECT_TRUE(testing::cellOutlineIntact(game.console.screen(), cell.square, cell.row, cell.column));
        std::vector<PitCycles> noteStarts;
        for (const TonePart& part : cue) {
            if (part.frequency != 0) noteStarts.push_back(part.start);
        }
        ASSERT_EQ(noteStarts.size(), 3u);
        EXPECT_GT(game.backend.now(), noteStarts[1]);
        EXPECT_LE(game.backend.now(), noteStarts[2]);
    }
}

TEST(ShowMove, EachBlockedLinesCueSoundsBeforeItTurnsRed) {
    TestGame game;
    game.start();
    // Cell (2, 3, 4) is the last free cell of its row, its column and its pillar.
    for (int i = 1; i <= 6; ++i) {
        if (i != 4) place(game, {2, 3, i}, kOccupied);
        if (i != 3) place(game, {2, i, 4}, kOccupied);
        if (i != 2) place(game, {i, 3, 4}, kOccupied);
    }
    game.state.currentPlayer = 1;
    const std::size_t tones = game.backend.tones().size();
    // What a player sees while each cue holds the program: the moved cell,
    // one other cell of the row, the column and the pillar.
    struct Held {
        int moved, row, column, pillar;
    };
    std::vector<Held> held;
    game.backend.watchPresents([&](const Framebuffer& picture, PitCycles) {
        held.push_back({testing::cellInterior(picture, 2, 3, 4), testing::cellInterior(picture, 2, 3, 1),
                        testing::cellInterior(picture, 2, 1, 4), testing::cellInterior(picture, 1, 3, 4)});
    });

    showMove(game.console, occupyCell(game.state, 2, 3, 4));

    EXPECT_EQ(testing::frequenciesOf(tonesSince(game, tones)),
              testing::tuneFrequencies({kRowBlockedCue, kColumnBlockedCue, kPillarBlockedCue}));
    // Each cue sounds before its line changes; the line before it has been
    // recoloured by then. The moved cell is green until its row turns red.
    ASSERT_EQ(held.size(), 3u);
    const Held expected[] = {
        {kOccupied, kOccupied, kOccupied, kOccupied},  // row cue
        {kBlocked, kBlocked, kOccupied, kOccupied},    // column cue
        {kBlocked, kBlocked, kBlocked, kOccupied},     // pillar cue
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("cue " + std::to_string(i + 1));
        EXPECT_EQ(held[i].moved, expected[i].moved);
        EXPECT_EQ(held[i].row, expected[i].row);
        EXPECT_EQ(held[i].column, expected[i].column);
        EXPECT_EQ(held[i].pillar, expected[i].pillar);
    }
    for (int q = 1; q <= 6; ++q) {
        for (int r = 1; r <= 6; ++r) {
            for (int c = 1; c <= 6; ++c) {
                if (game.state.board(q, r, c) != kBlocked) continue;
                EXPECT_EQ(testing::cellInterior(game.console.screen(), q, r, c), kBlocked);
                EXPECT_TRUE(testing::cellOutlineIntact(game.console.screen(), q, r, c));
            }
        }
    }
}

}  // namespace
}  // namespace vexa
