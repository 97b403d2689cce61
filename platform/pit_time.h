// SPDX-License-Identifier: GPL-2.0-or-later
// Time as whole cycles of the PC's 1193180 Hz timer input, so the clock ticks
// and the music ticks are exact integers and nothing drifts.
#pragma once

#include <cstdint>

namespace vexa {

using PitCycles = std::int64_t;

inline constexpr PitCycles kPitHz = 1193180;
// One tick of the time-of-day clock (about 54.9 ms).
inline constexpr PitCycles kClockTickCycles = 65536;
// One tick of the music timing (about 1.7164 ms).
inline constexpr PitCycles kMusicTickCycles = 2048;
// The time-of-day clock restarts after this many clock ticks (a day).
inline constexpr std::int64_t kClockTicksPerDay = 1573040;
inline constexpr PitCycles kForever = INT64_MAX;

inline constexpr PitCycles secondsToCycles(double seconds) {
    return static_cast<PitCycles>(seconds * static_cast<double>(kPitHz));
}

inline constexpr double cyclesToSeconds(PitCycles cycles) {
    return static_cast<double>(cycles) / static_cast<double>(kPitHz);
}

}  // namespace vexa
