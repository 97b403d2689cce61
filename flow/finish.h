// SPDX-License-Identifier: GPL-2.0-or-later
// The end of a full game on the console: end tune, totals, the last key.
#pragma once

#include "rules/game_state.h"

namespace vexa {

class Console;

// Plays the end tune, adds each player's savings to the opponent's score,
// shows the totals, waits for a key and ends the program (status 0).
[[noreturn]] void finishGame(Console& console, GameState& state);

}  // namespace vexa
