// SPDX-License-Identifier: GPL-2.0-or-later
// One part of a tune as the speaker plays it: a tone or a silence of an exact
// length at an exact time.
#pragma once

#include "pit_time.h"

namespace vexa {

struct TonePart {
    PitCycles start = 0;   // on the backend's monotonic clock
    PitCycles length = 0;
    int frequency = 0;     // whole hertz; 0 is silence

    bool operator==(const TonePart&) const = default;
};

}  // namespace vexa
