// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the tone generator: pitch, sample-exact part boundaries over a
// tune, level, silence, fades at the joins, phase and cutting.
#include "platform/sdl/tone_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

namespace vexa {
namespace {

constexpr int kRate = 48000;

std::vector<float> renderAll(ToneSynth& synth, std::size_t samples) {
    std::vector<float> out(samples);
    synth.render(out);
    return out;
}

// The exact boundary of a time in samples, computed independently.
std::int64_t exactSample(PitCycles cycles, int rate) {
    return std::llround(static_cast<long double>(cycles) * rate / kPitHz);
}

// Frequency from the zero crossings between `from` and `to`, each crossing
// placed between its two samples by linear interpolation.
double crossingFrequency(const std::vector<float>& s, std::size_t from, std::size_t to, int rate) {
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if ((s[i - 1] < 0.0f) == (s[i] < 0.0f)) continue;
        const double at = static_cast<double>(i - 1) + s[i - 1] / (s[i - 1] - s[i]);
        if (first < 0.0) first = at;
        last = at;
        ++crossings;
    }
    if (crossings < 3) return 0.0;
    return (crossings - 1) / 2.0 / ((last - first) / rate);
}

// Magnitudes of the spectrum of `s` from `from` on: a Blackman-Harris window
// (side lobes below -92 dB) and a radix-2 FFT of `n` points.
std::vector<double> spectrum(const std::vector<float>& s, std::size_t from, std::size_t n) {
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double x = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        const double w = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        a[i] = w * s[from + i];
    }
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(len);
        for (std::size_t i = 0; i < n; i += len) {
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> w = std::polar(1.0, angle * static_cast<double>(k));
                const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
    std::vector<double> magnitude(n / 2);
    for (std::size_t i = 0; i < n / 2; ++i) magnitude[i] = std::abs(a[i]);
    return magnitude;
}

TEST(ToneSynthTest, BandLimitedSquareHasOnlyOddHarmonicsAndNothingFoldedBack) {
    // A naive square (or one with corrected edges only) folds its harmonics
    // above half the sample rate back into the band: at these pitches that
    // shows 30 to 40 dB below the fundamental.
    struct Case {
        int rate;
        int frequency;
    };
    constexpr std::size_t kPoints = 32768;
    for (const Case c : {Case{48000, 262}, Case{48000, 1175}, Case{48000, 4186}, Case{44100, 1047},
                         Case{44100, 7902}, Case{22050, 2093}}) {
        ToneSynth synth(c.rate);
        const TonePart part{0, 2 * kPitHz, c.frequency};
        synth.add({&part, 1});
        const auto out = renderAll(synth, static_cast<std::size_t>(c.rate) + kPoints);
        const std::vector<double> m = spectrum(out, static_cast<std::size_t>(c.rate) / 2, kPoints);
        const double binHz = static_cast<double>(c.rate) / kPoints;
        auto levelNear = [&](double hz) {
            const auto centre = static_cast<std::size_t>(std::lround(hz / binHz));
            double best = 0.0;
            for (std::size_t b = centre - 3; b <= centre + 3 && b < m.size(); ++b) best = std::max(best, m[b]);
            return best;
        };
        const double fundamental = levelNear(c.frequency);
        double worst = 0.0;
        double worstHz = 0.0;
        for (std::size_t b = static_cast<std::size_t>(20.0 / binHz); b < m.size(); ++b) {
            const double hz = static_cast<double>(b) * binHz;
            const double nearestOdd = 2.0 * std::floor(hz / c.frequency / 2.0) + 1.0;
            const bool harmonic = std::abs(hz - nearestOdd * c.frequency) < 8 * binHz ||
                                  std::abs(hz - (nearestOdd + 2.0) * c.frequency) < 8 * binHz ||
                                  std::abs(hz - (nearestOdd - 2.0) * c.frequency) < 8 * binHz;
            if (!harmonic && m[b] > worst) {
                worst = m[b];
                worstHz = hz;
            }
        }
        EXPECT_LT(20.0 * std::log10(worst / fundamental), -60.0)
            << c.frequency << " Hz at " << c.rate << ": something at " << worstHz << " Hz";
        // A square: the third and fifth harmonics at about a third and a
        // fifth of the fundamental, while they are well inside the band.
        if (7 * c.frequency < ToneSynth(c.rate).cutoffHz()) {
            EXPECT_NEAR(levelNear(3.0 * c.frequency) / fundamental, 1.0 / 3.0, 0.05) << c.frequency;
            EXPECT_NEAR(levelNear(5.0 * c.frequency) / fundamental, 1.0 / 5.0, 0.05) << c.frequency;
        }
    }
}

TEST(ToneSynthTest, PitchMeasuredByZeroCrossingsIsWithinOneHertz) {
    struct Case {
        int rate;
        int frequency;
    };
    for (const Case c : {Case{48000, 65}, Case{48000, 262}, Case{48000, 1047},
                         Case{48000, 4186}, Case{48000, 7902}, Case{44100, 440},
                         Case{44100, 7459}}) {
        ToneSynth synth(c.rate);
        const TonePart part{0, kPitHz, c.frequency};
        synth.add({&part, 1});
        const auto out = renderAll(synth, static_cast<std::size_t>(c.rate));
        // Leave the fades out.
        const double measured = crossingFrequency(out, c.rate / 100, c.rate - c.rate / 100, c.rate);
        EXPECT_NEAR(measured, c.frequency, 1.0) << c.frequency << " Hz at " << c.rate;
    }
}

TEST(ToneSynthTest, PartBoundariesOfATuneFallOnTheirExactSamples) {
    // Seventeen notes of length 21 at tempo 120: each sounds 49 music ticks
    // and rests 6, neither a whole number of samples; rounding each note's
    // length instead of each boundary would drift by about 6 samples.
    const PitCycles sounding = 49 * kMusicTickCycles;
    const PitCycles silent = 6 * kMusicTickCycles;
    const int tune[] = {523, 587, 659, 698, 784, 698, 659, 587, 523,
                        494, 440, 392, 349, 392, 440, 494, 523};
    const PitCycles origin = 123457;
    std::vector<TonePart> parts;
    PitCycles at = origin;
    for (int frequency : tune) {
        parts.push_back({at, sounding, frequency});
        parts.push_back({at + sounding, silent, 0});
        at += sounding + silent;
    }
    const std::int64_t perNoteRounded =
        exactSample(origin, kRate) +
        17 * (exactSample(sounding, kRate) + exactSample(silent, kRate));
    ASSERT_NE(perNoteRounded, exactSample(at, kRate)) << "the fixture must expose drift";

    ToneSynth synth(kRate);
    ASSERT_EQ(synth.add(parts), parts.size());
    const auto out = renderAll(synth, static_cast<std::size_t>(exactSample(at, kRate) + 100));

    std::int64_t silentFrom = 0;
    for (const TonePart& part : parts) {
        if (part.frequency == 0) continue;
        const std::int64_t begin = exactSample(part.start, kRate);
        const std::int64_t end = exactSample(part.start + part.length, kRate);
        for (std::int64_t i = silentFrom; i < begin; ++i) {
            ASSERT_EQ(out[i], 0.0f) << "sample " << i << " before the tone at " << begin;
        }
        EXPECT_NE(out[begin], 0.0f) << "the tone must start at sample " << begin;
        EXPECT_NE(out[end - 1], 0.0f) << "the tone must last to sample " << end - 1;
        silentFrom = end;
    }
    for (std::size_t i = static_cast<std::size_t>(silentFrom); i < out.size(); ++i) {
        ASSERT_EQ(out[i], 0.0f) << "sample " << i << " after the tune";
    }
    EXPECT_TRUE(synth.idle());
}

TEST(ToneSynthTest, LevelStaysAtThePeakAndNeverAbove) {
    for (int frequency : {65, 262, 1000, 6000, 11000, 12000, 15000, 23999}) {
        ToneSynth synth(kRate);
        // Short parts of changing pitch too, so every join is covered.
        const TonePart parts[] = {{0, kPitHz / 4, frequency},
                                  {kPitHz / 4, 1000, frequency / 2 + 1},
                                  {kPitHz / 4 + 1000, 77, frequency}};
        synth.add(parts);
        const auto out = renderAll(synth, kRate / 2);
        float peak = 0.0f;
        for (float s : out) peak = std::max(peak, std::abs(s));
        EXPECT_LE(peak, ToneSynth::kPeak) << frequency << " Hz";
        if (frequency < ToneSynth(kRate).cutoffHz()) {
            // The level of the steady first part: a band-limited wave's peak
            // may fall between samples, its power may not. A sine has 0.71
            // of its peak as its RMS, a square close to 1.
            double power = 0.0;
            const std::size_t from = kRate / 100, to = kRate / 4 - kRate / 100;
            for (std::size_t i = from; i < to; ++i) power += static_cast<double>(out[i]) * out[i];
            const double rms = std::sqrt(power / static_cast<double>(to - from));
            EXPECT_GE(rms, 0.69 * ToneSynth::kPeak) << frequency << " Hz";
            if (frequency <= 2000) {
                EXPECT_GE(rms, 0.9 * ToneSynth::kPeak) << frequency << " Hz: square, not sine";
            }
        }
    }
}

TEST(ToneSynthTest, SilenceIsExactlyZero) {
    ToneSynth synth(kRate);
    // A gap before the first part, a silent part, a tone above half the
    // sample rate (inaudible) and a zero-length part.
    const TonePart parts[] = {{kPitHz / 10, kPitHz / 10, 0},
                              {kPitHz / 5, kPitHz / 10, 30000},
                              {kPitHz * 3 / 10, 0, 440}};
    synth.add(parts);
    std::vector<std::int16_t> out(kRate / 2);
    synth.render(std::span<std::int16_t>(out));
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t s) { return s == 0; }));
    EXPECT_TRUE(synth.idle());
}

TEST(ToneSynthTest, TonesFadeInAndOutAtEveryChangeOfPitch) {
    ToneSynth synth(kRate);
    const std::int64_t ramp = std::llround(ToneSynth::kRampSeconds * kRate);
    // Two pitches straight after each other, no rest between.
    const TonePart parts[] = {{0, kPitHz / 10, 440}, {kPitHz / 10, kPitHz / 10, 660}};
    synth.add(parts);
    const auto out = renderAll(synth, kRate / 5 + 10);
    const std::int64_t join = exactSample(kPitHz / 10, kRate);
    const std::int64_t end = exactSample(kPitHz / 5, kRate);
    for (const std::int64_t edge : {std::int64_t{0}, join}) {
        for (std::int64_t k = 0; k < ramp; ++k) {
            EXPECT_LE(std::abs(out[edge + k]), ToneSynth::kPeak * (k + 1) / ramp)
                << "fade-in sample " << k << " after " << edge;
        }
    }
    for (const std::int64_t edge : {join, end}) {
        for (std::int64_t k = 0; k < ramp; ++k) {
            EXPECT_LE(std::abs(out[edge - 1 - k]), ToneSynth::kPeak * (k + 1) / ramp)
                << "fade-out sample " << k << " before " << edge;
        }
    }
}

TEST(ToneSynthTest, SamePitchStraightOnPlaysAsOneUnbrokenTone) {
    ToneSynth split(kRate);
    const TonePart halves[] = {{1000, 30011, 523}, {31011, 40000, 523}};
    split.add(halves);
    ToneSynth whole(kRate);
    const TonePart one{1000, 70011, 523};
    whole.add({&one, 1});
    // Rendered in odd-sized blocks, as an audio callback would.
    std::vector<float> a;
    std::vector<float> b;
    for (std::size_t block : {17u, 512u, 1000u, 1500u}) {
        const auto x = renderAll(split, block);
        const auto y = renderAll(whole, block);
        a.insert(a.end(), x.begin(), x.end());
        b.insert(b.end(), y.begin(), y.end());
    }
    EXPECT_EQ(a, b);
}

TEST(ToneSynthTest, CutFadesTheSoundingToneAndDropsTheQueue) {
    ToneSynth synth(kRate);
    const TonePart parts[] = {{0, kPitHz, 440}, {kPitHz, kPitHz, 880}};
    synth.add(parts);
    const auto before = renderAll(synth, 1000);
    synth.cut();
    const auto after = renderAll(synth, kRate);
    const std::int64_t ramp = std::llround(ToneSynth::kRampSeconds * kRate);
    // No jump at the cut: the level falls along the ramp.
    for (std::int64_t k = 0; k < ramp; ++k) {
        EXPECT_LE(std::abs(after[k]), ToneSynth::kPeak * (ramp - k) / ramp + 1e-6f) << k;
    }
    EXPECT_GT(std::abs(after[0]) + std::abs(after[1]) + std::abs(after[2]), 0.0f);
    EXPECT_TRUE(std::all_of(after.begin() + ramp, after.end(), [](float s) { return s == 0.0f; }));
    EXPECT_TRUE(synth.idle());
    EXPECT_NE(before.back(), 0.0f);
}

TEST(ToneSynthTest, ATuneThatIsAlreadyDueStartsNowWithItsFullLengths) {
    ToneSynth synth(kRate);
    renderAll(synth, 4800);  // 100 ms of silence go by
    const TonePart parts[] = {{0, kPitHz / 20, 440}, {kPitHz / 20, kPitHz / 20, 0},
                              {kPitHz / 10, kPitHz / 20, 440}};
    synth.add(parts);
    const auto out = renderAll(synth, 9600);
    const std::int64_t tone = exactSample(kPitHz / 20, kRate);  // 2400 samples
    EXPECT_NE(out[0], 0.0f);
    EXPECT_NE(out[tone - 1], 0.0f);
    EXPECT_EQ(out[tone], 0.0f);
    EXPECT_EQ(out[2 * tone - 1], 0.0f);
    EXPECT_NE(out[2 * tone], 0.0f);
    EXPECT_NE(out[3 * tone - 1], 0.0f);
    EXPECT_EQ(out[3 * tone], 0.0f);
}

// The runs of sound in `out`: first and one past the last sample.
std::vector<std::pair<std::int64_t, std::int64_t>> soundingRuns(const std::vector<float>& out) {
    std::vector<std::pair<std::int64_t, std::int64_t>> runs;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == 0.0f) continue;
        const auto begin = static_cast<std::int64_t>(i);
        while (i < out.size() && out[i] != 0.0f) ++i;
        runs.emplace_back(begin, static_cast<std::int64_t>(i));
    }
    return runs;
}

TEST(ToneSynthTest, ATuneLaterThanTheLateLimitLosesThePartsWhoseTimeHasPassed) {
    // 100 ms of silence go by before the tune is added; a late limit of 10 ms.
    const PitCycles ms = kPitHz / 1000;
    const std::int64_t samplesPerMs = kRate / 1000;
    struct Case {
        const char* what;
        std::vector<TonePart> parts;
        std::vector<std::pair<std::int64_t, std::int64_t>> runs;  // in ms from now
    };
    const Case cases[] = {
        {"5 ms late: whole, 5 ms late", {{95 * ms, 40 * ms, 440}, {135 * ms, 40 * ms, 0}, {175 * ms, 40 * ms, 523}},
         {{0, 40}, {80, 120}}},
        {"100 ms late: the parts due by now left out, the rest on time",
         {{0, 40 * ms, 440}, {40 * ms, 40 * ms, 0}, {80 * ms, 40 * ms, 330}, {120 * ms, 40 * ms, 523}},
         {{20, 60}}},
        {"a part of the late tune within the limit: from there on whole",
         {{0, 40 * ms, 440}, {40 * ms, 55 * ms, 0}, {95 * ms, 40 * ms, 330}, {135 * ms, 40 * ms, 0},
          {175 * ms, 40 * ms, 523}},
         {{0, 40}, {80, 120}}},
        {"all of it past", {{0, 40 * ms, 440}, {40 * ms, 40 * ms, 523}}, {}},
    };
    for (const Case& c : cases) {
        ToneSynth synth(kRate);
        synth.setLateLimit(10 * samplesPerMs);
        synth.align(0, 0);
        renderAll(synth, static_cast<std::size_t>(100 * samplesPerMs));
        synth.add(c.parts);
        const auto runs = soundingRuns(renderAll(synth, static_cast<std::size_t>(200 * samplesPerMs)));
        // Each run as long as its part, give or take the rounding of its ends.
        ASSERT_EQ(runs.size(), c.runs.size()) << c.what;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_NEAR(runs[i].first, c.runs[i].first * samplesPerMs, 1) << c.what << ", run " << i;
            EXPECT_NEAR(runs[i].second, c.runs[i].second * samplesPerMs, 1) << c.what << ", run " << i;
        }
    }
}

TEST(ToneSynthTest, SixteenBitOutputIsTheFloatOutputScaled) {
    ToneSynth a(kRate);
    ToneSynth b(kRate);
    const TonePart part{0, kPitHz / 10, 1047};
    a.add({&part, 1});
    b.add({&part, 1});
    const auto floats = renderAll(a, kRate / 10);
    std::vector<std::int16_t> shorts(kRate / 10);
    b.render(std::span<std::int16_t>(shorts));
    for (std::size_t i = 0; i < shorts.size(); ++i) {
        ASSERT_EQ(shorts[i], std::lround(floats[i] * 32767.0f)) << i;
    }
}

TEST(ToneSynthTest, SampleAtRoundsTheExactTimeFromTheAlignment) {
    ToneSynth synth(kRate);
    synth.align(1000, 500);
    struct Case {
        PitCycles cycles;
        std::int64_t sample;
    };
    const PitCycles aDay = kClockTicksPerDay * kClockTickCycles;
    for (const Case c : {Case{1000, 500}, Case{1000 + kPitHz, 500 + kRate},
                         // A sample is 24.86 cycles: 13 cycles round up, 12 down.
                         Case{1000 + 13, 500 + 1}, Case{1000 + 12, 500},
                         Case{1000 - kPitHz, 500 - kRate}, Case{1000 - 13, 500 - 1},
                         Case{1000 - 12, 500},
                         Case{1000 + aDay, 500 + exactSample(aDay, kRate)}}) {
        EXPECT_EQ(synth.sampleAt(c.cycles), c.sample) << c.cycles;
    }
}

}  // namespace
}  // namespace vexa
