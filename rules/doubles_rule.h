// SPDX-License-Identifier: GPL-2.0-or-later
// The doubles rule: which die goes where, and what a double earns.
#pragma once

#include "rules/game_state.h"

namespace vexa {

inline constexpr const char* kDoubleCuePlayer1 = "p8o3l24cp24c";
inline constexpr const char* kDoubleCuePlayer2 = "p8o2l24cp24c";
inline constexpr const char* kPlainCuePlayer1 = "p8o3l32c";
inline constexpr const char* kPlainCuePlayer2 = "p8o2l32c";

struct DoublesOutcome {
    bool isDouble = false;
    const char* cue = nullptr;  // sounds before the choice, double or not
};

// First die to the square, second to the line; a double gives an extra turn
// and a point to the mover.
DoublesOutcome applyDoublesRule(GameState& state);

}  // namespace vexa
