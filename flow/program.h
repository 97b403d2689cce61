// SPDX-License-Identifier: GPL-2.0-or-later
// The program from start to exit, and the turn cycle.
#pragma once

#include <functional>

#include "rules/game_state.h"

namespace vexa {

class Console;

// The whole program: graphics screen, rules pages, one game. Ends through
// Console::exitProgram (ProgramExit, status 0) after the final totals or a
// confirmed stop; it never returns normally.
void runProgram(Console& console);

// Called after every completed move, before the next turn.
using MoveObserver = std::function<void(const GameState&)>;

// Called in every turn once the dice are rolled and the doubles rule has
// run, before the mover chooses: the state as the mover sees it.
using ChoiceObserver = std::function<void(const GameState&)>;

// runProgram on a state the caller owns (so it can be read once ProgramExit
// has unwound), with an observer after each move and one before each
// choice; the program does the same.
void runGame(Console& console, GameState& state, const MoveObserver& afterMove,
             const ChoiceObserver& beforeChoice = {});

// Everything after the rules pages and before the first turn: initial
// values, the board and the instruction line.
void startGame(Console& console, GameState& state);

// One turn. False, with only movesLeft changed, once the moves are used up.
bool playTurn(Console& console, GameState& state, const ChoiceObserver& beforeChoice = {});

}  // namespace vexa
