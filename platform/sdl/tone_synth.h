// SPDX-License-Identifier: GPL-2.0-or-later
// Renders tone parts into audio samples: a band-limited square wave (the sum
// of its odd harmonics below the top of hearing and of the sample rate),
// placed to the sample, for the desktop backend (the browser uses its own
// oscillators). Pure code.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/pit_time.h"
#include "platform/tone.h"

namespace vexa {

class ToneSynth {
public:
    // More than any tune holds; playMusic keeps the queue short anyway.
    static constexpr std::size_t kCapacity = 1024;
    // Peak level as a fraction of full scale: loud enough, never harsh.
    static constexpr float kPeak = 0.25f;
    // Fade at tone starts and stops, so joins do not click.
    static constexpr double kRampSeconds = 0.0015;
    // No harmonic at or above this, nor above 45 % of the sample rate: the
    // wave has nothing that could fold back below half the sample rate.
    static constexpr int kTopHz = 20000;
    // At most this many odd harmonics: only tones below about 40 Hz have
    // more under kTopHz, and they lose just their highest ones.
    static constexpr int kMaxHarmonics = 256;

    explicit ToneSynth(int sampleRate);

    int sampleRate() const { return rate_; }
    // The highest frequency any harmonic may have at this sample rate.
    int cutoffHz() const { return cutoff_; }
    // How many odd harmonics (1, 3, 5, ...) a tone of `frequency` is made of;
    // 0 for a tone that cannot sound at this rate.
    int harmonicsOf(int frequency) const;

    // Ties the tone clock to the sample stream: time `cycles` falls on
    // `sample`. Applies to parts added afterwards.
    void align(PitCycles cycles, std::int64_t sample);
    // The sample where time `cycles` falls: rounded from the exact time, so
    // part boundaries never drift over a tune.
    std::int64_t sampleAt(PitCycles cycles) const;

    // The next sample render() produces.
    std::int64_t position() const { return position_; }

    // Queues parts behind the queued ones (gap-free, in time order). When
    // nothing sounds and the first part is already due, the tune is moved to
    // start now, so late parts keep their full lengths; but a tune later
    // than the late limit loses the parts whose time has passed, and the
    // rest keep their times. Gives how many fit.
    std::size_t add(std::span<const TonePart> parts);
    // How many samples late a tune may still start whole (no limit unless
    // set).
    void setLateLimit(std::int64_t samples) { lateLimit_ = samples; }
    // Drops every queued part; a sounding tone fades out over the ramp.
    void cut();
    // Nothing queued and nothing sounding.
    bool idle() const;

    void render(std::span<float> out);
    void render(std::span<std::int16_t> out);

private:
    struct Part {
        std::int64_t begin = 0;
        std::int64_t end = 0;
        int frequency = 0;
        bool releaseDecided = false;
        bool release = true;
    };

    float next();
    bool audible(int frequency) const;
    // Makes the oscillator play `frequency`: its harmonics and the scale
    // that puts the wave's peak at exactly 1.
    void tune(int frequency);
    double wave(double phase) const;
    const Part* following(std::size_t offset) const;
    void popFront();

    int rate_;
    int cutoff_;
    std::int64_t rampSamples_;
    PitCycles alignCycles_ = 0;
    std::int64_t alignSample_ = 0;
    std::int64_t position_ = 0;
    std::int64_t lateLimit_ = INT64_MAX;

    std::array<Part, kCapacity> parts_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;

    // The oscillator: the tone being played and where its phase stands.
    double phase_ = 0.0;
    int frequency_ = 0;
    int harmonics_ = 0;
    std::array<double, kMaxHarmonics> weights_{};
    double scale_ = 0.0;
    // The peaks of the last few tones, so a tune's repeated pitches cost
    // little at their starts.
    struct Peak {
        int frequency = 0;
        double peak = 0.0;
    };
    std::array<Peak, 16> peaks_{};
    std::size_t nextPeak_ = 0;
    bool started_ = false;         // the front part has begun sounding
    bool continuing_ = false;      // the part before ended without a release
    std::int64_t previousEnd_ = -1;
    int previousFrequency_ = 0;
    bool attack_ = true;
    std::int64_t startedAt_ = 0;
    // After cut(): the fade that is left, from `fadeGain_` down to zero.
    std::int64_t fadeLeft_ = 0;
    std::int64_t fadeTotal_ = 1;
    double fadeGain_ = 0.0;
    double lastGain_ = 0.0;
};

}  // namespace vexa
