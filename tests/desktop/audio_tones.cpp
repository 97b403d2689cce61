// SPDX-License-Identifier: GPL-2.0-or-later
// Tone finding in recorded samples.
#include "tests/desktop/audio_tones.h"

#include <fstream>
#include <iterator>

namespace vexa::xtest {

// Turns a raw recording into a list of tones with their pitch. The file's bytes are copied into
// floats, dropping a last incomplete one, and a single walk then cuts them into runs of sound. The
// inner part of each run goes to the zero-crossing count, which needs at least three crossings and
// otherwise gives 0.
std::vector<float> readFloatSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(samples.size() * sizeof(float)),
              reinterpret_cast<char*>(samples.data()));
    return samples;
}

// N crossings span N - 1 half periods: 101 crossings over 4800 samples at 48000 Hz give 100 / 2 /
// 0.1 s = 500 Hz.
double zeroCrossingFrequency(std::span<const float> s, int rate) {
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if ((s[i - 1] < 0.0f) == (s[i] < 0.0f)) continue;
        // The signs differ here, so the divisor is not zero; 0.25 followed by -0.75 crosses a
        // quarter of the way.
        const double at = static_cast<double>(i - 1) + s[i - 1] / (s[i - 1] - s[i]);
        if (first < 0.0) first = at;
        last = at;
        ++crossings;
    }
    if (crossings < 3 || last <= first) return 0.0;
    return (crossings - 1) / 2.0 / ((last - first) / rate);
}

std::vector<HeardTone> findTones(std::span<const float> samples, int rate, std::int64_t maxGap) {
    std::vector<HeardTone> tones;
    const auto n = static_cast<std::int64_t>(samples.size());
    std::int64_t i = 0;
    while (i < n) {
        if (samples[static_cast<std::size_t>(i)] == 0.0f) {
            ++i;
            continue;
        }
        HeardTone tone;
        tone.begin = i;
        std::int64_t lastSound = i;
        for (; i < n; ++i) {
            if (samples[static_cast<std::size_t>(i)] != 0.0f) {
                lastSound = i;
            } else if (i - lastSound > maxGap) {
                break;
            }
        }
        // The zeros that ended the run don't count as part of it.
        tone.end = lastSound + 1;
        // The fades at both ends left out of the pitch.
        const std::int64_t margin = std::min<std::int64_t>(rate / 500, tone.length() / 4);
        // At 48000 Hz the margin is 96 samples, or a quarter of a shorter tone.
        tone.frequency = zeroCrossingFrequency(
            samples.subspan(static_cast<std::size_t>(tone.begin + margin),
                            static_cast<std::size_t>(tone.length() - 2 * margin)),
            rate);
        tones.push_back(tone);
    }
    return tones;
}

}  // namespace vexa::xtest
