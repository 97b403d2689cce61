// SPDX-License-Identifier: GPL-2.0-or-later
// A game on the headless backend for tests: the console, the state, dice
// chosen by the test, and a player that looks at the screen before pressing
// its next key. The backend records the rest (pictures, keys, tones).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "flow/program.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "rules/game_state.h"

namespace vexa::testing {

struct TestGame {
    explicit TestGame(double startSecondsSinceMidnight = 12 * 3600.0)
        : startSeconds(startSecondsSinceMidnight), backend(startSecondsSinceMidnight) {}

    const double startSeconds;
    HeadlessBackend backend;
    Console console{backend};
    GameState state{};

    // The graphics screen and the game's set-up, as after the rules pages.
    void start();
    // What a player sees now.
    const Framebuffer& screen() const { return backend.presented(); }

    // The next roll draws these two faces (before the rolling display moves them on).
    void drawDice(int first, int second);
    // The next roll, if it starts at the current time, ends on these two
    // faces: they become the dice of the turn.
    void rollNext(int first, int second);
    // Runs the rest of a turn after the roll on dice fixed by the test:
    // the doubles rule, the choice (keys from the player) and the move.
    void playMove(int firstDie, int secondDie);

    // Each time the program waits for a key, `decide` picks the next one
    // (it may look at screen() and state) and it is pressed.
    void playBy(std::function<std::string(TestGame&)> decide);
    // Presses these keys, one per wait, in order; then no more.
    void pressInTurn(std::vector<std::string> keys);

    // The dice line as a player reads it: the square die and the line die.
    std::pair<int, int> shownDice() const;
};

inline constexpr const char* kReturn = "\r";
inline constexpr const char* kTab = "\t";
inline constexpr const char* kEscape = "\x1b";
inline constexpr const char* kSpace = " ";

// A new game's state at its first choice, with `mover` to move.
GameState choiceOf(int mover);
// Every key the queue holds, taken in order.
std::vector<std::string> drain(Keyboard& keyboard);

// The pitches of the notes in tone parts, and those that `music` alone gives.
std::vector<int> tuneFrequencies(const std::vector<std::string>& music);
std::vector<int> frequenciesOf(const std::vector<TonePart>& parts);

}  // namespace vexa::testing
