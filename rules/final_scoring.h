// SPDX-License-Identifier: GPL-2.0-or-later
// The end of a full game: opponents' savings added, totals shown, program ended.
#pragma once

#include "rules/game_state.h"

namespace vexa {

class Console;

inline constexpr const char* kEndTune = "l21o3cdefgfedc<bagfgab>c";

// Plays the end tune, adds each player's savings to the opponent's score,
// shows the totals, waits for a key and ends the program (status 0).
[[noreturn]] void finishGame(Console& console, GameState& state);

}  // namespace vexa
