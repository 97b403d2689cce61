// SPDX-License-Identifier: GPL-2.0-or-later
// Playing a traced game again from its presses alone, recording it afresh.
#pragma once

#include "tests/support/trace_recorder.h"

namespace vexa {

// The whole program on a headless backend that starts at the trace's time of
// day and is given its presses at their times; what it presented and sounded.
GameTrace replayGame(const GameTrace& input);

}  // namespace vexa
