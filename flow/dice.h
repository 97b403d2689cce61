// SPDX-License-Identifier: GPL-2.0-or-later
// The roll of the two dice, the doubles rule and the mover's choice.
#pragma once

#include "rules/game_state.h"

namespace vexa {

class Console;

// The mark beside the chosen line: an up arrow under player 1's column, ">"
// before player 2's row.
inline constexpr const char* kMarkPlayer1 = "\x18";
inline constexpr const char* kMarkPlayer2 = ">";

// Draws both dice and shows them rolling for one second; the values shown
// last are the dice of the turn. Leaves colour 15.
void rollDice(Console& console, GameState& state);
// The doubles rule (rules/doubles_rule.h) with its cue.
void assignDice(Console& console, GameState& state);
// Lets the mover toggle the assignment until he confirms it with his own
// key; ESC asks whether to stop.
void chooseAssignment(Console& console, GameState& state);

}  // namespace vexa
