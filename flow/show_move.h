// SPDX-License-Identifier: GPL-2.0-or-later
// Showing a resolved move: its cues, paintings and digits in their order.
#pragma once

#include "rules/move_resolution.h"

namespace vexa {

class Console;

// The cell taken turns green, then each blocked line's cue sounds and its
// cells turn red; or the save cue sounds and the savings digit appears
// (printed in the colour the choice left current, white).
void showMove(Console& console, const MoveOutcome& outcome);

}  // namespace vexa
