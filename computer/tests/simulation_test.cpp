// SPDX-License-Identifier: GPL-2.0-or-later
// The turns the strategies search with, against the game as it is played:
// whole games on the headless backend, each turn's start and each move
// computed from the state before it and compared with what the game did.
#include "computer/simulation.h"

#include <gtest/gtest.h>

#include <random>

#include "flow/program.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"

namespace vexa::computer {
namespace {

// Plays one game to its end on random choices and compares every turn.
void compareWholeGame(unsigned seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // The game seeds its dice from the clock: a start time per seed.
    HeadlessBackend backend(8 * 3600.0 + seed * 61.7);
    Console console(backend);
    std::mt19937 keys(seed);
    GameState state{};
    GameState before = initialState();  // the state before the turn
    GameState visible{};                // the state as the mover chooses
    int moves = 0;
    backend.press("\x1b");  // skips the rules pages
    backend.setOnIdle([&] {
        if (state.movesLeft == 0) {
            backend.press("k");  // the totals are shown
        } else {
            // Toggles now and then; the other player's key toggles too.
            const int pick = static_cast<int>(keys() % 5);
            backend.press(pick == 0 ? "t" : pick == 1 ? (state.currentPlayer == 1 ? "\t" : "\r")
                                                     : (state.currentPlayer == 1 ? "\r" : "\t"));
        }
    });
    const auto beforeChoice = [&](const GameState& s) {
        GameState expected = before;
        ASSERT_TRUE(beginTurn(expected, s.firstDie, s.secondDie));
        EXPECT_EQ(expected, s) << "turn start, move " << moves + 1;
        visible = s;
    };
    const auto afterMove = [&](const GameState& s) {
        GameState expected = visible;
        chooseSwap(expected, s.squareDie != visible.firstDie);
        playChosenMove(expected);
        EXPECT_EQ(expected, s) << "move " << moves + 1;
        before = s;
        ++moves;
    };
    int status = -1;
    try {
        runGame(console, state, afterMove, beforeChoice);
    } catch (const ProgramExit& exit) {
        status = exit.status;
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(moves, 216);
    ASSERT_EQ(state.movesLeft, 0);
    // The game added the savings to the scores; the computed lead is the same.
    EXPECT_EQ(state.scores(1) - state.scores(2), leadOf(before, 1));
    GameState end = before;
    EXPECT_FALSE(beginTurn(end, 1, 2));
}

TEST(ComputedTurns, EveryTurnOfWholeGamesIsTheGamesOwn) {
    for (unsigned seed : {1u, 2u, 3u, 4u}) compareWholeGame(seed);
}

}  // namespace
}  // namespace vexa::computer
