// SPDX-License-Identifier: GPL-2.0-or-later
// The three completion checks through a cell just occupied.
#pragma once

#include "rules/game_state.h"

namespace vexa {

class Console;

inline constexpr const char* kRowBlockedCue = "o2l16cdefg";
inline constexpr const char* kColumnBlockedCue = "o3l16cdefg";
inline constexpr const char* kPillarBlockedCue = "o2l16fgabo3c";

// Row r of square s (player 2's line r): records its count, blocks it when full.
void checkRow(Console& console, GameState& state, int square, int row);
// Column c of square s (player 1's line c).
void checkColumn(Console& console, GameState& state, int square, int column);
// Cell (r, c) of every play square; scores for the bank and has no status entry.
void checkPillar(Console& console, GameState& state, int row, int column);

}  // namespace vexa
