// SPDX-License-Identifier: GPL-2.0-or-later
// How far the time of day advances between two ticks, and how long a wait on it lasts.
#include "platform/time_of_day.h"

#include <algorithm>

namespace vexa {

std::int64_t hundredthsBetween(std::int64_t from, std::int64_t to) {
    const std::int64_t days = to / kClockTicksPerDay - from / kClockTicksPerDay;
    return inHundredths(timeOfDayAt(to % kClockTicksPerDay)) - inHundredths(timeOfDayAt(from % kClockTicksPerDay)) +
           days * kHundredthsPerDay;
}

std::int64_t ticksUntilAdvanced(std::int64_t start, double seconds) {
    // The search starts below the answer: the readings never run ahead of
    // the tick count by as much as a tick.
    std::int64_t k = std::max<std::int64_t>(
        0, static_cast<std::int64_t>(seconds * static_cast<double>(kPitHz) / kClockTickCycles) - 2);
    // Compared as the game compares a difference of readings with seconds.
    while (static_cast<double>(hundredthsBetween(start, start + k)) / 100.0 < seconds) ++k;
    return k;
}

PitCycles clockWaitEnd(PitCycles start, double seconds) {
    const std::int64_t tick = start / kClockTickCycles;
    return (tick + ticksUntilAdvanced(tick % kClockTicksPerDay, seconds)) * kClockTickCycles;
}

}  // namespace vexa
