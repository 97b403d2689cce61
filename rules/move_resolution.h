// SPDX-License-Identifier: GPL-2.0-or-later
// Carrying out a confirmed move: the walk along the game line, occupying, saving.
#pragma once

#include "rules/game_state.h"

namespace vexa {

class Console;

inline constexpr const char* kSaveCuePlayer1 = "o3l16co2ba";
inline constexpr const char* kSaveCuePlayer2 = "o2l16co1ba";

// Walks the mover's line lineDie of square squareDie from (walkRow,
// walkColumn): occupies the first free cell, or saves when a blocked cell
// cannot be passed or the whole line is blocked.
void resolveMove(Console& console, GameState& state);
// Occupies a free play cell, paints it and runs the row, column and pillar checks.
void occupyCell(Console& console, GameState& state, int square, int row, int column);
// Saves a point for the mover on line lineDie of square squareDie.
void savePoint(Console& console, GameState& state);

}  // namespace vexa
