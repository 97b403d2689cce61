// SPDX-License-Identifier: GPL-2.0-or-later
// The console's random numbers, behind an interface so tests can script them.
#pragma once

#include <cstdint>
#include <random>

namespace vexa {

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
