// SPDX-License-Identifier: GPL-2.0-or-later
// Prints how many pure moves the rules resolve per second on one core: whole
// games on random dice, and single moves tried on copies of a state as a
// computer opponent asks "what would this move do?". Figures, never a test.
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "rules/doubles_rule.h"
#include "rules/final_scoring.h"
#include "rules/move_resolution.h"

using namespace vexa;

namespace {

// A small fast generator (xorshift64 from Marsaglia's example seed): the
// figures are about the rules, not the dice.
struct Dice {
    std::uint64_t s = 88172645463325252ull;
    int roll() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<int>(s % 6) + 1;
    }
};

// One game of 216 moves: the doubles rule, either assignment, the move.
long playGame(Dice& dice, long& checksum) {
    GameState state{};
    setUpGame(state);
    long moves = 0;
    while (--state.movesLeft >= 1) {
        if (state.extraTurn == 0) state.currentPlayer = static_cast<std::int16_t>(otherPlayer(state.currentPlayer));
        state.firstDie = static_cast<std::int16_t>(dice.roll());
        state.secondDie = static_cast<std::int16_t>(dice.roll());
        applyDoublesRule(state);
        if (dice.roll() > 3) {
            state.squareDie = state.secondDie;
            state.lineDie = state.firstDie;
        }
        startWalk(state);
        const MoveOutcome outcome = resolveMove(state);
        checksum += outcome.blocked.size();
        ++moves;
    }
    applyFinalScoring(state);
    checksum += state.scores(1) - state.scores(2);
    return moves;
}

template <typename F>
void report(const char* what, F&& run) {
    run(0.2);  // warm up
    const auto start = std::chrono::steady_clock::now();
    const long moves = run(1.0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-58s %12.0f moves/s\n", what, static_cast<double>(moves) / seconds);
}

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
    long checksum = 0;
    report("whole games (doubles rule, walk, checks, final scoring)", [&](double seconds) {
        Dice dice;
        long moves = 0;
        const auto start = std::chrono::steady_clock::now();
        while (since(start) < seconds) {
            for (int i = 0; i < 100; ++i) moves += playGame(dice, checksum);
        }
        return moves;
    });

    // A state halfway through a game, and all 36 assignments tried on copies.
    Dice dice;
    GameState midGame{};
    setUpGame(midGame);
    for (int i = 0; i < 108; ++i) {
        midGame.currentPlayer = static_cast<std::int16_t>(1 + i % 2);
        midGame.firstDie = static_cast<std::int16_t>(dice.roll());
        midGame.secondDie = static_cast<std::int16_t>(dice.roll());
        applyDoublesRule(midGame);
        startWalk(midGame);
        resolveMove(midGame);
    }
    report("one move on a copy of a half-played state (opponent's try)", [&](double seconds) {
        long moves = 0;
        const auto start = std::chrono::steady_clock::now();
        while (since(start) < seconds) {
            for (int square = 1; square <= 6; ++square) {
                for (int line = 1; line <= 6; ++line) {
                    GameState trial = midGame;
                    trial.squareDie = static_cast<std::int16_t>(square);
                    trial.lineDie = static_cast<std::int16_t>(line);
                    startWalk(trial);
                    checksum += resolveMove(trial).points(trial.currentPlayer);
                    ++moves;
                }
            }
        }
        return moves;
    });
    std::printf("(checksum %ld)\n", checksum);
    return 0;
}
