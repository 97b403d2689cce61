// SPDX-License-Identifier: GPL-2.0-or-later
// The marked look for players who cannot tell green from light red: the
// same game shows the same picture but for a cross in each blocked cell.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "flow/carry_on.h"
#include "flow/program.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "screen/board.h"
#include "tests/support/board_picture.h"

namespace vexa {
namespace {

// The look for one test, given back after it.
struct LookFor {
    explicit LookFor(CellLook look) { useCellLook(look); }
    ~LookFor() { useCellLook(CellLook::kColours); }
    LookFor(const LookFor&) = delete;
    LookFor& operator=(const LookFor&) = delete;
};

// The cell (square, row, column) of a play square whose four grid lines
// enclose pixel (x, y), or square 0.
CellPosition cellAround(int x, int y) {
    for (int square = 1; square <= kPlaySquares; ++square) {
        const SquareGeometry& g = kSquareGeometry[square];
        for (int column = 1; column <= kLineCells; ++column) {
            if (x <= testing::gridColumn(g.originX, column - 1) || x >= testing::gridColumn(g.originX, column)) continue;
            for (int row = 1; row <= kLineCells; ++row) {
                const int top = g.originY + 16 * (row - 1);
                if (y > top && y < top + 16) return {square, row, column};
            }
        }
    }
    return {};
}

// Empty when `marked` is `designed` but for black pixels inside the blocked
// cells of `state`, and each blocked cell has its cross (at least 30 such
// pixels, a piece or a free cell none); otherwise what is wrong.
std::string onlyBlockedCellsDiffer(const Framebuffer& designed, const Framebuffer& marked, const GameState& state) {
    std::array<int, (kPlaySquares + 1) * 49> changed{};
    std::ostringstream out;
    for (int y = 0; y < Framebuffer::kHeight; ++y) {
        for (int x = 0; x < Framebuffer::kWidth; ++x) {
            if (designed.pixel(x, y) == marked.pixel(x, y)) continue;
            const CellPosition cell = cellAround(x, y);
            if (cell.square == 0 || state.board(cell.square, cell.row, cell.column) != kBlocked ||
                marked.pixel(x, y) != 0 || designed.pixel(x, y) != kBlocked) {
                out << "pixel (" << x << ", " << y << ") is " << marked.pixel(x, y) << ", designed "
                    << designed.pixel(x, y);
                return out.str();
            }
            ++changed[static_cast<std::size_t>(cell.square * 49 + cell.row * 7 + cell.column)];
        }
    }
    for (int square = 1; square <= kPlaySquares; ++square) {
        for (int row = 1; row <= kLineCells; ++row) {
            for (int column = 1; column <= kLineCells; ++column) {
                const int n = changed[static_cast<std::size_t>(square * 49 + row * 7 + column)];
                if (state.board(square, row, column) == kBlocked && n < 30) {
                    out << "blocked cell (" << square << ", " << row << ", " << column << ") has " << n
                        << " marked pixels";
                    return out.str();
                }
            }
        }
    }
    return {};
}

// One seeded game, keys as a player might press them, with the picture
// and the state each time the game waits for a choice from move 80 on.
struct Seen {
    std::vector<Framebuffer> pictures;
    std::vector<GameState> states;
};

Seen playSeenIn(CellLook look) {
    const LookFor chosen(look);
    HeadlessBackend backend{15 * 3600.0 + 42 * 60.0};
    Console console{backend};
    GameState state{};
    Seen seen;
    backend.press("\x1b");  // past the rules pages
    int lastSeen = -1;
    int swappedOnMove = -1;
    backend.setOnIdle([&] {
        if (state.movesLeft <= 80 && state.movesLeft % 10 == 0 && state.movesLeft != lastSeen) {
            lastSeen = state.movesLeft;
            seen.pictures.push_back(backend.presented());
            seen.states.push_back(state);
        }
        // A swap on every third move, so both squares and lines fill.
        if (state.movesLeft % 3 == 0 && swappedOnMove != state.movesLeft) {
            swappedOnMove = state.movesLeft;
            backend.press(" ");
            return;
        }
        backend.press(state.currentPlayer == 1 ? "\r" : "\t");
    });
    try {
        runGame(console, state, {});
    } catch (const ProgramExit&) {
    }
    return seen;
}

TEST(MarkedLook, APlayedGameDiffersFromTheDesignedOnlyByACrossInEachBlockedCell) {
    const Seen designed = playSeenIn(CellLook::kColours);
    const Seen marked = playSeenIn(CellLook::kMarked);
    ASSERT_EQ(designed.pictures.size(), marked.pictures.size());
    ASSERT_GE(designed.pictures.size(), 3u);
    bool anyBlocked = false;
    for (std::size_t i = 0; i < designed.pictures.size(); ++i) {
        const GameState& state = marked.states[i];
        ASSERT_EQ(designed.states[i].movesLeft, state.movesLeft);
        // The look changes nothing of the game.
        for (int square = 1; square <= kSquares; ++square) {
            for (int row = 1; row <= kLineCells; ++row) {
                for (int column = 1; column <= kLineCells; ++column) {
                    ASSERT_EQ(designed.states[i].board(square, row, column), state.board(square, row, column));
                    anyBlocked = anyBlocked || state.board(square, row, column) == kBlocked;
                }
            }
        }
        EXPECT_EQ(onlyBlockedCellsDiffer(designed.pictures[i], marked.pictures[i], state), "")
            << state.movesLeft << " moves left";
    }
    EXPECT_TRUE(anyBlocked) << "the game blocked no line: it shows nothing of the look";
}

// A game carried on draws its board from the state: the same crosses.
TEST(MarkedLook, ABoardDrawnFromAStateCrossesTheSameCells) {
    const Seen played = playSeenIn(CellLook::kColours);
    ASSERT_FALSE(played.states.empty());
    GameState state = played.states.back();
    const auto drawn = [&state](CellLook look) {
        const LookFor chosen(look);
        HeadlessBackend backend;
        Console console{backend};
        continueGame(console, state);
        return console.screen();
    };
    const Framebuffer designed = drawn(CellLook::kColours);
    EXPECT_EQ(testing::checkBoardPicture(designed, state), "");
    EXPECT_EQ(onlyBlockedCellsDiffer(designed, drawn(CellLook::kMarked), state), "");
}

}  // namespace
}  // namespace vexa
