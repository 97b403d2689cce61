// SPDX-License-Identifier: GPL-2.0-or-later
// Checks of a game as it is played: the state's invariants after every move
// and the score changes each move may make. Free of any test framework, so
// long-running soak games can use it too.
#pragma once

#include <array>
#include <string>

#include "rules/game_state.h"

namespace vexa::testing {

// Play cells 0/2/12, savings 0-6, every full line all blocked, status 60
// exactly for full lines. Empty when all hold, else what failed first.
std::string checkInvariants(const GameState& state);

// Follows a game move by move and checks what each move changed against the
// state before it: one cell occupied or one line saved on, nothing undone,
// scores grown by exactly 6 per newly blocked line (to its owner), 1 for a
// double and 1 for a save at the cap.
class MoveChecker {
public:
    explicit MoveChecker(const GameState& start);

    // Empty when the move from the last state to `after` is sound.
    std::string check(const GameState& after);

    // Empty when `finalState`'s scores are those after the last move plus the
    // opponents' savings.
    std::string checkTotals(const GameState& finalState) const;

    int moves() const { return moves_; }
    int doubles() const { return doubles_; }
    int saves() const { return saves_; }
    int blockedLines() const { return blockedLines_; }

private:
    GameState before_;
    std::array<int, 3> beforeFull_{};  // full rows, columns and pillars of before_
    int moves_ = 0;
    int doubles_ = 0;
    int saves_ = 0;
    int blockedLines_ = 0;
};

// Lines through the play squares, for the checks.
bool rowFull(const GameState& state, int square, int row);
bool columnFull(const GameState& state, int square, int column);
bool pillarFull(const GameState& state, int row, int column);
int savingsSum(const GameState& state, int savingsSquare);

}  // namespace vexa::testing
