// SPDX-License-Identifier: GPL-2.0-or-later
// The square-wave tone generator: PolyBLEP edges, short fades at the joins,
// part boundaries rounded from exact times.
#include "platform/tone_synth.h"

#include <algorithm>
#include <cmath>

namespace vexa {

namespace {

// The PolyBLEP correction that turns a hard step of a square wave into a
// band-limited one; t is the phase (0-1), dt the phase step per sample.
double blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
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

bool ToneSynth::audible(int frequency) const {
    return frequency > 0 && 2 * static_cast<std::int64_t>(frequency) < rate_;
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
                    frequency_ = part.frequency;
                    // The edge half a sample before the first one, so even
                    // the first sample sounds.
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
    double value = (phase_ < 0.5 ? 1.0 : -1.0) + blep(phase_, dt);
    double opposite = phase_ + 0.5;
    if (opposite >= 1.0) opposite -= 1.0;
    value -= blep(opposite, dt);
    value = std::clamp(value, -1.0, 1.0);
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
