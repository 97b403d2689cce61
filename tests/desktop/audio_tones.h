// SPDX-License-Identifier: GPL-2.0-or-later
// Reading what SDL's disk audio driver recorded and finding the tones in it,
// measured in samples (the driver's pacing is not real time).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vexa::xtest {

// A raw recording of native 32-bit float samples.
std::vector<float> readFloatSamples(const std::string& path);

struct HeardTone {
    std::int64_t begin = 0;  // first sounding sample
    std::int64_t end = 0;    // one past the last
    double frequency = 0.0;  // from the zero crossings

    std::int64_t length() const { return end - begin; }
};

// The runs of sound: silence is exactly zero, and a tone may touch zero for
// at most `maxGap` samples in a row without ending.
std::vector<HeardTone> findTones(std::span<const float> samples, int rate, std::int64_t maxGap = 8);

// Frequency from the zero crossings, each placed between its two samples.
double zeroCrossingFrequency(std::span<const float> samples, int rate);

}  // namespace vexa::xtest
