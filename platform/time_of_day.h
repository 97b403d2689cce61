// SPDX-License-Identifier: GPL-2.0-or-later
// The time of day as a PC's DOS gives it: hours, minutes, seconds and
// hundredths worked out from the BIOS tick count. Pure code.
#pragma once

#include <cstdint>

#include "pit_time.h"

namespace vexa {

// Readings in hundredths of a second since midnight.
inline constexpr std::int64_t kHundredthsPerDay = 24 * 3600 * 100;

struct TimeOfDay {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;

    bool operator==(const TimeOfDay&) const = default;
};

// The reading of tick `tick` (0 to kClockTicksPerDay - 1, counted from
// midnight at 1193180 / 65536 Hz) in hundredths: the tick count turned into
// hundredths, rounded down; 100 * 65536 / 1193180 a tick, in exact integers.
constexpr std::int64_t hundredthsAt(std::int64_t tick) { return tick * (100 * kClockTickCycles) / kPitHz; }

// The time that tick shows: its hundredths, split. The last tick shows
// 23:59:59.94.
constexpr TimeOfDay timeOfDayAt(std::int64_t tick) {
    const std::int64_t total = hundredthsAt(tick);
    const std::int64_t secondsOfDay = total / 100;
    return TimeOfDay{static_cast<int>(secondsOfDay / 3600), static_cast<int>(secondsOfDay / 60 % 60),
                     static_cast<int>(secondsOfDay % 60), static_cast<int>(total % 100)};
}

constexpr std::int64_t inHundredths(const TimeOfDay& t) {
    return ((t.hours * 60LL + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
}

// Seconds since midnight as the game reads the clock: the whole seconds
// plus the hundredths.
constexpr double inSeconds(const TimeOfDay& t) {
    return static_cast<double>((t.hours * 60 + t.minutes) * 60 + t.seconds) + t.hundredths / 100.0;
}

// Hundredths the clock has advanced from tick `from` to tick `to` (a tick
// count that goes on past midnight, to >= from): the difference of the
// readings, with 24 hours added for every midnight in between, as a wait
// that adds a day to a negative difference sees it.
std::int64_t hundredthsBetween(std::int64_t from, std::int64_t to);

// Clock ticks from tick `start` (0 to kClockTicksPerDay - 1) until the
// reading has advanced by at least `seconds` (positive, finite): where a
// busy wait on the clock ends. Half a second is 9 or 10 ticks, depending on
// the hundredths of the start.
std::int64_t ticksUntilAdvanced(std::int64_t start, double seconds);

// When a wait of `seconds` (positive, finite) begun at `start` ends: both
// in cycles since a midnight, going on past the next ones.
PitCycles clockWaitEnd(PitCycles start, double seconds);

}  // namespace vexa
