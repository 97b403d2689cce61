// SPDX-License-Identifier: GPL-2.0-or-later
// A game carried on from a state after a completed move, beside the game
// from its start (program.h): no rules pages, the board as it stood, then
// the same turn cycle.
#pragma once

#include "flow/program.h"

namespace vexa {

// The graphics screen, dice seeded from the clock, the board with every
// cell and savings digit as `state` holds them, and the instruction line:
// what the screen showed after that move, the dice line and the panel
// still to come with the next turn.
void continueGame(Console& console, GameState& state);

// runGame for a game carried on: continueGame, then turns until the moves
// are used up and the final scoring. Ends through ProgramExit.
void carryOnGame(Console& console, GameState& state, const MoveObserver& afterMove,
                 const ChoiceObserver& beforeChoice = {});

}  // namespace vexa
