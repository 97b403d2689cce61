// SPDX-License-Identifier: GPL-2.0-or-later
// Whole games on the headless backend, driven by random key streams and
// checked after every move; shared by the soak test and tools/soak. Games
// of two people, and games against the computer in one seat or both, where
// the person's keys (random ones, floods of ESC, held keys) come during the
// computer's turns too.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "tests/support/trace_recorder.h"
#include "rules/game_state.h"

namespace vexa::soak {

// What one game did, and the first fault found in it (empty when none).
struct GameResult {
    std::string fault;
    int moves = 0;
    long invariantChecks = 0;
    bool stopped = false;         // ended by ESC and SPACE during a choice
    int stopQuestions = 0;        // ESC read by a choice
    int declinedStops = 0;
    long keysPressed = 0;         // key presses, modifiers included
    long keysDropped = 0;         // lost to a full key queue
    int bursts = 0;               // presses of more keys at once than the queue holds
    long keysDuringRolls = 0;     // presses while the dice rolled
    long keysDuringTunes = 0;     // presses while a tune or cue played
    bool crossedMidnight = false;
    // Against the computer.
    bool computer = false;
    int computerTurns = 0;        // each checked: the move is the computer's choice
    int floods = 0;               // key floods and held keys in its turns
};

// The course of a game's key stream and timing, drawn from its seed; with a
// trace, its presses and everything presented and sounded are recorded there.
GameResult playGame(std::uint64_t runSeed, std::uint64_t gameNumber, GameTrace* trace = nullptr);
// Game `gameNumber` of the run's games against the computer: who it plays,
// its level and pace drawn from the seed too.
GameResult playComputerGame(std::uint64_t runSeed, std::uint64_t gameNumber);

struct Figures {
    long games = 0;
    long moves = 0;
    long invariantChecks = 0;
    long finished = 0;
    long stopped = 0;
    long stopQuestions = 0;
    long declinedStops = 0;
    long keysPressed = 0;
    long keysDropped = 0;
    long bursts = 0;
    long keysDuringRolls = 0;
    long keysDuringTunes = 0;
    long midnight = 0;
    long computerGames = 0;
    long computerTurns = 0;
    long floods = 0;
    long failures = 0;
    double seconds = 0;
};

// Plays games [0, games) of `runSeed` and games [0, computerGames) against
// the computer on `threads` threads; every failure is reported to `out`
// with the seed and game number that replay it. Throws std::system_error
// when the threads cannot be started.
Figures runSoak(std::uint64_t runSeed, long games, long computerGames, int threads, std::ostream& out);

void printFigures(const Figures& figures, std::ostream& out);

// VEXA_SOAK_SEED when set, else a fresh random seed.
std::uint64_t chooseSeed();

// The choice loop as the rules describe it, run over the keys a choice read:
// from `position`, keys are taken until the mover confirms (the result is the
// number of toggles) or a stop is confirmed (-1). -2 when the keys run out.
int followChoice(const std::vector<std::string>& keys, std::size_t& position, char confirmKey);

// How the rules resolve a move on `before`: where the piece lands, or the
// savings cell a save goes to, and where the walk stops.
struct WalkOutcome {
    bool save = false;
    CellPosition landed;    // the occupied cell (no save)
    CellPosition stopCell;  // where walkRow/walkColumn stand afterwards
};
WalkOutcome expectedWalk(const GameState& before, int player, int square, int line);

}  // namespace vexa::soak
