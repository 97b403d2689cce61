// SPDX-License-Identifier: GPL-2.0-or-later
// The seeded random source: a 64-bit Mersenne Twister seeded from the bits of
// the seed value, giving 53-bit uniform reals in [0, 1).
#include "platform/random_source.h"

#include <bit>

namespace vexa {

void SeededRandom::seed(double seed) {
    // +0.0 and -0.0 are the same seed; nearby seeds (clock readings a tick
    // apart) get unrelated engine states.
    if (seed == 0.0) seed = 0.0;
    engine_.seed(splitMix64(std::bit_cast<std::uint64_t>(seed)));
}

double SeededRandom::next() {
    // The top 53 bits scaled by 2^-53: every value is exact and below 1
    // (std::generate_canonical may round up to 1).
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

}  // namespace vexa
