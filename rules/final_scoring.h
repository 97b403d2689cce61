// SPDX-License-Identifier: GPL-2.0-or-later
// The end of a full game: saving on a line is a toll paid to the opponent.
#pragma once

#include "rules/game_state.h"

namespace vexa {

// Adds each player's savings (every balance in his savings square) to his
// opponent's score: the totals.
void applyFinalScoring(GameState& state);

}  // namespace vexa
