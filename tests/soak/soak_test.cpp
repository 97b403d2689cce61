// SPDX-License-Identifier: GPL-2.0-or-later
// The soak as a test: whole games on random keys, every move checked (a few
// dozen in ./test; tools/soak plays thousands on an optimised build);
// and the two models the checks rest on, against the rules' own examples.
#include "tests/soak/soak.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <thread>

#include "computer/simulation.h"
#include "platform/headless/headless_backend.h"
#include "platform/keyboard.h"
#include "screen/board.h"
#include "tests/support/game_checks.h"
#include "tests/support/screen_text.h"

namespace vexa::soak {
namespace {

long fromEnvironment(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atol(text) : fallback;
}

TEST(Soak, WholeGamesOnRandomKeysKeepEveryRule) {
    const std::uint64_t seed = chooseSeed();
    const long games = fromEnvironment("VEXA_SOAK_GAMES", VEXA_SOAK_DEFAULT_GAMES);
    const long computerGames = fromEnvironment("VEXA_SOAK_COMPUTER_GAMES", games / 4);
    const int threads = static_cast<int>(
        fromEnvironment("VEXA_SOAK_THREADS", std::max(1u, std::thread::hardware_concurrency())));
    std::cout << "soak: seed " << seed << " (VEXA_SOAK_SEED=" << seed << " replays this run)" << std::endl;
    const Figures f = runSoak(seed, games, computerGames, threads, std::cout);
    printFigures(f, std::cout);

    EXPECT_EQ(f.failures, 0) << "seed " << seed;
    EXPECT_EQ(f.games, games + computerGames);
    EXPECT_EQ(f.computerGames, computerGames);
    // Every game against the computer has turns of the computer's to check.
    if (computerGames > 0) {
        EXPECT_GE(f.computerTurns, computerGames);
        EXPECT_GT(f.floods, 0);
    }
    // The streams reached every way through a game, or the run proves little
    // (a few dozen games may miss one of them).
    if (games >= 1000) {
        EXPECT_GT(f.finished, 0);
        EXPECT_GT(f.stopped, 0);
        EXPECT_GT(f.declinedStops, 0);
        EXPECT_GT(f.keysDropped, 0);
        EXPECT_GT(f.bursts, 0);
        EXPECT_GT(f.keysDuringRolls, 0);
        EXPECT_GT(f.keysDuringTunes, 0);
        EXPECT_GT(f.midnight, 0);
    }
}

// The end of every game reads each cell's colour off the picture: one pixel
// of another colour anywhere inside a cell (its corners and last column
// included, in cells 15 and 16 pixels wide) makes it no colour, a spoiled
// grid line around it does not.
TEST(SoakModel, ACellShowsItsColourOnlyWhileEveryPixelInsideHasIt) {
    const struct {
        int square, row, column;
    } cells[] = {{1, 1, 1}, {1, 6, 2}, {3, 4, 6}, {7, 2, 3}, {8, 6, 6}};
    for (const auto& cell : cells) {
        HeadlessConsole h;
        drawBoard(h.console);
        paintCell(h.console, cell.square, cell.row, cell.column, kOccupied);
        const Framebuffer& screen = h.console.screen();
        const SquareGeometry& g = kSquareGeometry[cell.square];
        const int left = static_cast<int>(roundHalfEven(g.originX + (cell.column - 1) * kCellWidth));
        const int right = static_cast<int>(roundHalfEven(g.originX + cell.column * kCellWidth));
        const int top = g.originY + (cell.row - 1) * 16, bottom = top + 16;
        SCOPED_TRACE(::testing::Message() << cell.square << cell.row << cell.column << " width " << right - left - 1);
        ASSERT_EQ(testing::cellInterior(screen, cell.square, cell.row, cell.column), kOccupied);
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x) {
                const int was = screen.pixel(x, y);
                h.console.drawLine(x, y, x, y, kBlocked);
                const bool inside = x > left && x < right && y > top && y < bottom;
                ASSERT_EQ(testing::cellInterior(screen, cell.square, cell.row, cell.column), inside ? -1 : kOccupied)
                    << x << "," << y;
                h.console.drawLine(x, y, x, y, was);
            }
        }
    }
}

TEST(SoakModel, ChoiceKeysAsTheRulesTakeThem) {
    const struct {
        std::vector<std::string> keys;
        int result;        // toggles; -1 stop; -2 keys ran out
        std::size_t read;  // keys taken
    } cases[] = {
        {{"\r"}, 0, 1},
        {{"a", "b", "\r", "x"}, 2, 3},
        {{"\t", "\r"}, 1, 2},                      // the other player's confirm toggles
        {{"\x1b", " "}, -1, 2},                    // ESC, then SPACE stops
        {{"\x1b", "\r"}, 0, 2},                    // declined with the own key: confirmed
        {{"\x1b", "q", "\r"}, 1, 3},               // declined with another key: one toggle
        {{"\x1b", "\x1b", "\r"}, 1, 3},            // ESC as the answer: no second question
        {{"\x1b", extendedKey(0x20), "\r"}, 1, 3},  // two characters are not SPACE
        {{extendedKey('\r'), "\r"}, 1, 2},         // the choice reads its character 0
        {{"a", " ", "\r"}, 2, 3},                  // SPACE outside the question toggles
        {{"\x1b"}, -2, 1},
    };
    for (const auto& c : cases) {
        std::size_t position = 0;
        EXPECT_EQ(followChoice(c.keys, position, '\r'), c.result) << ::testing::PrintToString(c.keys);
        EXPECT_EQ(position, c.read) << ::testing::PrintToString(c.keys);
    }
}

TEST(SoakModel, WalkAsTheRulesDescribeIt) {
    GameState state{};
    // Player 2's row 4 of square 3: occupied, blocked, blocked, free.
    state.board(3, 4, 1) = kOccupied;
    state.board(3, 4, 2) = kBlocked;
    state.board(3, 4, 3) = kBlocked;
    state.board(7, 4, 3) = 1;
    WalkOutcome w = expectedWalk(state, 2, 3, 4);
    EXPECT_TRUE(w.save);
    EXPECT_EQ(w.stopCell, (CellPosition{3, 4, 3}));
    state.board(7, 4, 3) = 2;
    w = expectedWalk(state, 2, 3, 4);
    EXPECT_FALSE(w.save);
    EXPECT_EQ(w.landed, (CellPosition{3, 4, 4}));

    // Player 1's column 5 of square 1 fills from the bottom row up.
    state.board(1, 6, 5) = kOccupied;
    state.board(1, 5, 5) = kOccupied;
    w = expectedWalk(state, 1, 1, 5);
    EXPECT_FALSE(w.save);
    EXPECT_EQ(w.landed, (CellPosition{1, 4, 5}));

    // A blocked line saves at once, whatever the balance and the cells.
    state.lineStatus(1, 1, 5) = kBlockedLine;
    state.board(8, 1, 5) = 6;
    w = expectedWalk(state, 1, 1, 5);
    EXPECT_TRUE(w.save);
    EXPECT_EQ(w.stopCell, (CellPosition{1, 6, 5}));
}



// The move checks find each kind of fault, and say where, in moves taken
// from a played game: the move as played passes, each spoilt copy fails.
TEST(SoakModel, MoveChecksFindEachKindOfFault) {
    using computer::beginTurn;
    GameState before = computer::initialState();
    std::uint64_t dice = 12345;
    const auto roll = [&] {
        dice = dice * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((dice >> 33) % 6) + 1;
    };
    const auto next = [&](const GameState& from) {
        GameState s = from;
        beginTurn(s, roll(), roll());
        computer::chooseSwap(s, false);
        computer::playChosenMove(s);
        return s;
    };
    // Far enough into a game that some lines are blocked and balances saved.
    int played = 0;
    while (played < 150 || before.scores(kBank) == 0) {
        before = next(before);
        ++played;
    }
    GameState after = next(before);
    while (after.board.cells == before.board.cells) {  // a move that occupies a cell
        before = after;
        after = next(before);
    }
    int occupiedSquare = 0, occupiedRow = 0, occupiedColumn = 0, freeSquare = 0, freeRow = 0, freeColumn = 0;
    for (int s = 1; s <= kPlaySquares; ++s) {
        for (int r = 1; r <= kLineCells; ++r) {
            for (int c = 1; c <= kLineCells; ++c) {
                if (before.board(s, r, c) == kOccupied && occupiedSquare == 0) occupiedSquare = s, occupiedRow = r, occupiedColumn = c;
                if (after.board(s, r, c) == kFree) freeSquare = s, freeRow = r, freeColumn = c;
            }
        }
    }
    ASSERT_NE(occupiedSquare, 0);
    ASSERT_NE(freeSquare, 0);
    const int own = savingsSquareOf(after.currentPlayer);
    const int other = own == 7 ? 8 : 7;
    const auto where = [](const char* what, int s, int r, int c) {
        return std::string(what) + " (" + std::to_string(s) + ", " + std::to_string(r) + ", " + std::to_string(c) + ")";
    };
    ASSERT_LE(before.board(own, 1, 1), 4);
    ASSERT_LE(before.board(other, 3, 4), 5);
    const struct {
        const char* name;
        std::function<void(GameState&)> spoil;
        std::string fault;      // what the move check says: the start of it
        bool invariant = false; // the invariants alone say the same
    } cases[] = {
        {"as played", [](GameState&) {}, "", true},
        {"a play cell of 5", [&](GameState& s) { s.board(freeSquare, freeRow, freeColumn) = 5; },
         where("play cell value", freeSquare, freeRow, freeColumn), true},
        {"a balance of -1", [&](GameState& s) { s.board(other, 6, 6) = -1; }, where("savings balance", other, 6, 6), true},
        {"an occupied cell freed", [&](GameState& s) { s.board(occupiedSquare, occupiedRow, occupiedColumn) = kFree; },
         where("cell went back", occupiedSquare, occupiedRow, occupiedColumn)},
        {"a balance raised by two", [&](GameState& s) { s.board(own, 1, 1) = static_cast<std::int16_t>(before.board(own, 1, 1) + 2); },
         where("savings balance jumped", own, 1, 1)},
        {"a save on the other's square", [&](GameState& s) { s.board(other, 3, 4) = static_cast<std::int16_t>(before.board(other, 3, 4) + 1); },
         where("save booked to the wrong player", other, 3, 4)},
        {"a point too many", [](GameState& s) { s.scores(1) += 1; }, "scores "},
        {"the counter kept", [](GameState& s) { s.movesLeft += 1; }, "move counter did not drop by one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameState spoilt = after;
        c.spoil(spoilt);
        testing::MoveChecker checker(before);
        const std::string fault = checker.check(spoilt);
        EXPECT_EQ(fault.substr(0, c.fault.empty() ? std::string::npos : c.fault.size()), c.fault);
        EXPECT_EQ(testing::checkInvariants(spoilt), c.invariant ? c.fault : "");
    }
    // A second cell occupied: the move is refused (as two cells, or as a line
    // it filled without blocking it).
    GameState two = after;
    two.board(freeSquare, freeRow, freeColumn) = kOccupied;
    testing::MoveChecker checker(before);
    EXPECT_NE(checker.check(two), "");
}

}  // namespace
}  // namespace vexa::soak
