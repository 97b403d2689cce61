// SPDX-License-Identifier: GPL-2.0-or-later
// The console's random numbers, behind an interface so tests can script them.
#pragma once

#include <cstdint>
#include <random>

namespace vexa {

// SplitMix64's step and finaliser, the one mixer of 64-bit words: seeds for
// the random numbers, the computer's dice and the soak's games, and the
// trace recorder's picture hashes (whose recorded values rest on it).
inline constexpr std::uint64_t kSplitMixGamma = 0x9E3779B97F4A7C15ull;
constexpr std::uint64_t mixBits(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// Nearby inputs (clock readings a tick apart, game numbers) give unrelated words.
constexpr std::uint64_t splitMix64(std::uint64_t z) { return mixBits(z + kSplitMixGamma); }

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void seed(double seed) = 0;
    // Uniform in [0, 1), never 1.
    virtual double next() = 0;
};

class SeededRandom final : public RandomSource {
public:
    void seed(double seed) override;
    double next() override;

private:
    std::mt19937_64 engine_{0};
};

}  // namespace vexa
