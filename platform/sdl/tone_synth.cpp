// SPDX-License-Identifier: GPL-2.0-or-later
// The square-wave tone generator: a sum of odd harmonics, short fades at the
// joins, part boundaries rounded from exact times.
#include "platform/sdl/tone_synth.h"

#include <algorithm>
#include <cmath>

namespace vexa {

namespace {

constexpr double kPi = 3.14159265358979323846264338327950288;

// The weights of the first n odd harmonics: 1 / (2k + 1) as in the square's
// Fourier series, each times Lanczos' sigma factor sinc((2k + 1) / (2n + 1)),
// which tames the series' ringing (the Gibbs overshoot at each edge falls
// from 18 % of the level to 2.4 %) so the plateau stands near the peak.
void squareWeights(int n, std::span<double> weights) {
    const double limit = 2.0 * n + 1.0;
    for (int k = 0; k < n; ++k) {
        const double m = 2.0 * k + 1.0;
        const double x = kPi * m / limit;
        weights[static_cast<std::size_t>(k)] = std::sin(x) / x / m;
    }
}

// sum over k < n of weights[k] sin((2k + 1) x). The sines come from the
// recurrence sin(y + 2x) = 2 cos(2x) sin(y) - sin(y - 2x): one sine and one
// cosine per sample whatever the number of harmonics.
double oddHarmonics(double x, std::span<const double> weights) {
    const double first = std::sin(x);
    const double step = 2.0 * std::cos(2.0 * x);
    double previous = -first;
    double current = first;
    double sum = weights[0] * first;
    for (std::size_t k = 1; k < weights.size(); ++k) {
        const double following = step * current - previous;
        previous = current;
        current = following;
        sum += weights[k] * current;
    }
    return sum;
}

// The peak of the wave over a period. It is odd and symmetric about a
// quarter period, so [0, pi/2] holds it: a grid finds the highest ripple
// (next to the edge, where the overshoot is), a finer grid around it pins
// it down.
double peakOf(std::span<const double> weights) {
    constexpr int kCoarse = 1024;
    constexpr double kQuarter = kPi / 2.0;
    double best = 0.0;
    int at = 0;
    for (int i = 1; i <= kCoarse; ++i) {
        const double v = oddHarmonics(kQuarter * i / kCoarse, weights);
        if (v > best) {
            best = v;
            at = i;
        }
    }
    constexpr int kFine = 64;
    const double from = kQuarter * (at - 1) / kCoarse;
    for (int i = 0; i <= 2 * kFine; ++i) {
        best = std::max(best, oddHarmonics(from + kQuarter * i / (kCoarse * kFine), weights));
    }
    return best;
}

// floor(a / b) for b > 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if (a % b != 0 && a < 0) --q;
    return q;
}

}  // namespace

ToneSynth::ToneSynth(int sampleRate)
    : rate_(sampleRate),
      cutoff_(std::min<int>(kTopHz, static_cast<int>(0.45 * sampleRate))),
      rampSamples_(std::max<std::int64_t>(1, std::llround(kRampSeconds * sampleRate))) {}

void ToneSynth::align(PitCycles cycles, std::int64_t sample) {
    alignCycles_ = cycles;
    alignSample_ = sample;
}

std::int64_t ToneSynth::sampleAt(PitCycles cycles) const {
    // round(d * rate / kPitHz), a half rounding up; whole seconds apart so
    // that a long run cannot overflow.
    const std::int64_t d = cycles - alignCycles_;
    const std::int64_t seconds = floorDiv(d, kPitHz);
    const std::int64_t rest = d - seconds * kPitHz;
    return alignSample_ + seconds * rate_ + floorDiv(2 * rest * rate_ + kPitHz, 2 * kPitHz);
}

std::size_t ToneSynth::add(std::span<const TonePart> parts) {
    std::size_t accepted = 0;
    for (const TonePart& tone : parts) {
        if (count_ == kCapacity) break;
        ++accepted;
        if (tone.length <= 0) continue;
        std::int64_t begin = sampleAt(tone.start);
        if (idle() && begin < position_) {
            // Long past (a device that took its time to open): what should
            // have sounded by now is left out, so nothing sounds late.
            if (position_ - begin > lateLimit_) continue;
            // Due already while nothing sounds (a slow start, a fast device):
            // shift the tune to now instead of cutting its first part short.
            alignSample_ += position_ - begin;
            begin = position_;
        }
        const std::int64_t end = sampleAt(tone.start + tone.length);
        if (end <= begin) continue;
        parts_[(head_ + count_) % kCapacity] = Part{begin, end, tone.frequency};
        ++count_;
    }
    return accepted;
}

void ToneSynth::cut() {
    count_ = 0;
    head_ = 0;
    started_ = false;
    continuing_ = false;
    previousEnd_ = -1;
    if (lastGain_ > 0.0) {
        // Fade at the usual slope from wherever the tone stands.
        fadeTotal_ = std::max<std::int64_t>(1, std::llround(std::ceil(lastGain_ * rampSamples_)));
        fadeLeft_ = fadeTotal_;
        fadeGain_ = lastGain_;
    }
}

bool ToneSynth::idle() const { return count_ == 0 && fadeLeft_ == 0; }

int ToneSynth::harmonicsOf(int frequency) const {
    if (frequency <= 0 || frequency >= cutoff_) return 0;
    // Odd multiples 2k + 1 of the frequency below the cutoff.
    const int below = (cutoff_ - 1) / frequency;  // the highest multiple under it
    return std::min(kMaxHarmonics, (below + 1) / 2);
}

bool ToneSynth::audible(int frequency) const { return harmonicsOf(frequency) > 0; }

void ToneSynth::tune(int frequency) {
    frequency_ = frequency;
    harmonics_ = harmonicsOf(frequency);
    const std::span<double> weights(weights_.data(), static_cast<std::size_t>(harmonics_));
    squareWeights(harmonics_, weights);
    double peak = 0.0;
    for (const Peak& known : peaks_) {
        if (known.frequency == frequency) peak = known.peak;
    }
    if (peak == 0.0) {
        peak = peakOf(weights);
        peaks_[nextPeak_] = Peak{frequency, peak};
        nextPeak_ = (nextPeak_ + 1) % peaks_.size();
    }
    scale_ = 1.0 / peak;
}

double ToneSynth::wave(double phase) const {
    const std::span<const double> weights(weights_.data(), static_cast<std::size_t>(harmonics_));
    return std::clamp(scale_ * oddHarmonics(2.0 * kPi * phase, weights), -1.0, 1.0);
}

const ToneSynth::Part* ToneSynth::following(std::size_t offset) const {
    if (offset >= count_) return nullptr;
    return &parts_[(head_ + offset) % kCapacity];
}

void ToneSynth::popFront() {
    const Part& part = parts_[head_];
    continuing_ = started_ && audible(part.frequency) && !part.release;
    previousEnd_ = part.end;
    previousFrequency_ = part.frequency;
    started_ = false;
    head_ = (head_ + 1) % kCapacity;
    --count_;
}

float ToneSynth::next() {
    double gain = 0.0;
    if (fadeLeft_ > 0) {
        gain = fadeGain_ * (static_cast<double>(fadeLeft_) - 0.5) / static_cast<double>(fadeTotal_);
        --fadeLeft_;
    } else {
        while (count_ > 0 && parts_[head_].end <= position_) popFront();
        if (count_ > 0 && parts_[head_].begin <= position_) {
            Part& part = parts_[head_];
            if (!started_) {
                started_ = true;
                startedAt_ = position_;
                // The same pitch straight on keeps its phase; anything else
                // starts afresh at a rising edge under a fade-in.
                attack_ = !(continuing_ && previousEnd_ == part.begin &&
                            previousFrequency_ == part.frequency);
                if (attack_ && audible(part.frequency)) {
                    tune(part.frequency);
                    // The wave's rising edge half a sample before the first
                    // sample, so even the first sample sounds.
                    phase_ = 0.5 * frequency_ / rate_;
                }
            }
            if (audible(part.frequency)) {
                const std::int64_t ramp =
                    std::max<std::int64_t>(1, std::min(rampSamples_, (part.end - startedAt_) / 2));
                gain = 1.0;
                if (attack_) {
                    gain = std::min(gain, (static_cast<double>(position_ - startedAt_) + 0.5) /
                                              static_cast<double>(ramp));
                }
                if (!part.releaseDecided && part.end - position_ <= ramp) {
                    // Decided once, when the fade-out would begin: a part of
                    // the same pitch queued straight behind carries on.
                    const Part* after = following(1);
                    part.release = !(after && after->begin == part.end &&
                                     after->frequency == part.frequency);
                    part.releaseDecided = true;
                }
                if (part.release && part.end - position_ <= ramp) {
                    gain = std::min(gain, (static_cast<double>(part.end - position_) - 0.5) /
                                              static_cast<double>(ramp));
                }
            }
        }
    }
    ++position_;
    lastGain_ = gain;
    if (gain <= 0.0) return 0.0f;

    const double dt = static_cast<double>(frequency_) / rate_;
    const double value = wave(phase_);
    phase_ += dt;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return static_cast<float>(kPeak * gain * value);
}

void ToneSynth::render(std::span<float> out) {
    for (float& sample : out) sample = next();
}

void ToneSynth::render(std::span<std::int16_t> out) {
    for (std::int16_t& sample : out) {
        sample = static_cast<std::int16_t>(std::lround(next() * 32767.0f));
    }
}

}  // namespace vexa
