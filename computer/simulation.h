// SPDX-License-Identifier: GPL-2.0-or-later
// The game's turns on a GameState alone, for strategies that ask "what
// if?": the start of a turn with given dice, the mover's choice, the move
// itself and the totals, through the game's pure rules, with no console.
#pragma once

#include <cstdint>

#include "rules/game_state.h"

namespace vexa::computer {

// The start of the next turn as the flow plays it: the move counter drops,
// the player changes unless the last roll was a double, and the dice come
// with the doubles rule (first die to the square; a double gives an extra
// turn and a point). False, with only movesLeft changed, when the moves are
// used up.
bool beginTurn(GameState& state, int firstDie, int secondDie);

// The mover's choice: the first die names the square (false) or the line
// (true). Sets the walk's first cell as the choice loop does.
void chooseSwap(GameState& state, bool swap);

// Carries out the chosen move: occupies the first free cell the walk
// reaches, with the row, column and pillar checks and their points, or saves.
void playChosenMove(GameState& state);

// The player's lead in final totals if the game ended now: the scores with
// each player's savings added to his opponent's.
int leadOf(const GameState& state, int player);

// A state as set-up leaves it, before the first turn.
GameState initialState();

}  // namespace vexa::computer
