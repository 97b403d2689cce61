// SPDX-License-Identifier: GPL-2.0-or-later
// The turns the strategies search with, against the game as it is played:
// whole games on the headless backend, each turn's start and each move
// computed from the state before it and compared with what the game did.
#include "computer/simulation.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "computer/strategy.h"
#include "flow/program.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "rules/final_scoring.h"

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
        // The lead the searches value a state by, for either player: the
        // final scoring's on a copy.
        GameState end = s;
        applyFinalScoring(end);
        EXPECT_EQ(leadOf(s, 1), end.scores(1) - end.scores(2)) << "move " << moves + 1;
        EXPECT_EQ(leadOf(s, 2), end.scores(2) - end.scores(1)) << "move " << moves + 1;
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

// The computer's choices over positions of games played on random choices
// (every `every`-th position where the dice differ), four to a hexadecimal
// digit after their count.
std::string choicesOver(Strategy& strategy, int games, int every) {
    Rng rng(20261226);
    std::string bits;
    int position = 0;
    for (int g = 0; g < games; ++g) {
        GameState state = initialState();
        while (beginTurn(state, rng.die(), rng.die())) {
            if (state.firstDie != state.secondDie && position++ % every == 0) bits += strategy.swap(state) ? '1' : '0';
            chooseSwap(state, (rng.next() >> 63) != 0);
            playChosenMove(state);
        }
    }
    std::string hex;
    for (std::size_t i = 0; i < bits.size(); i += 4) {
        int digit = 0;
        for (std::size_t j = i; j < i + 4; ++j) digit = digit * 2 + (j < bits.size() && bits[j] == '1' ? 1 : 0);
        hex += "0123456789abcdef"[digit];
    }
    return std::to_string(bits.size()) + ":" + hex;
}

// What each strategy chose over these positions when the searches were
// written: a faster search must choose the same.
TEST(Strategies, ChooseAsRecordedOverManyPositions) {
    EXPECT_EQ(choicesOver(*makeGreedy(), 3, 1), "543:000000010108804310129455d0074a20204c8890a84890000000000100410110100068220441518012654302c9000000000000405043801e782080020814400a19108610");
    EXPECT_EQ(choicesOver(*makeStrategy("lookahead:1", 1), 3, 1), "543:000000030108d0471016945dd0074a20204c8892a84890000000000304410310100068320441518012654302c9000000000000405043801e782080020814402a19108610");
    EXPECT_EQ(choicesOver(*makeComputer(ComputerLevel::kNormal), 3, 20), "28:498a0a4");
    EXPECT_EQ(choicesOver(*makeStrategy("rollout:8:216", 1), 3, 60), "10:cc0");
}

}  // namespace
}  // namespace vexa::computer
