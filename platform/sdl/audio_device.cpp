// SPDX-License-Identifier: GPL-2.0-or-later
// The sound device: opened quietly, its buffers filled from the tone
// generator, a fading tone let out before it closes.
#include "platform/sdl/audio_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/sdl/signals.h"

namespace vexa {

namespace {

constexpr int kAudioRate = 48000;
// About 11 ms per buffer: short enough for tight tone starts, long enough
// not to wake the audio thread needlessly.
constexpr Uint16 kAudioBufferSamples = 512;

// Sends stderr to /dev/null while it lives.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

void AudioDevice::open() {
    if (tried_) return;
    tried_ = true;
    // A machine without a sound card is fine (tunes play silently), but the
    // sound libraries SDL tries say so on stderr, line after line.
    QuietStderr quiet;
    // A sound server that hangs must not hold off Ctrl+C: no wait runs here.
    const SignalEndsAtOnce atOnce;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kAudioBufferSamples;
    want.callback = fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts if the device differs, and the
    // stream stays exactly what the tone generator renders.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        // No sound device: the console keeps the timing, tunes play silently.
        early_.clear();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    synth_.emplace(have.freq);
    synth_->align(clock_.now(), 0);
    // Still paused, so no lock: a tune already due starts now, whole.
    synth_->add(early_);
    early_.clear();
    SDL_PauseAudioDevice(device_, 0);
}

void AudioDevice::fill(void* self, Uint8* stream, int length) {
    auto& device = *static_cast<AudioDevice*>(self);
    ToneSynth& synth = *device.synth_;
    if (synth.idle()) {
        // While silent, tie the stream to the clock afresh: device clock
        // drift never adds up. The samples after this buffer start at the
        // time of this call, so a tune added before the next call goes in
        // there at its exact offset: every tune starts one buffer (plus
        // the device's own delay) after its time, never at a buffer edge
        // by chance. And a silent buffer costs no rendering.
        synth.align(device.clock_.now(), synth.position());
        std::memset(stream, 0, static_cast<std::size_t>(length));
        return;
    }
    synth.render(std::span<float>(reinterpret_cast<float*>(stream),
                                  static_cast<std::size_t>(length) / sizeof(float)));
}

void AudioDevice::play(std::span<const TonePart> parts) {
    if (!tried_) {
        // Not before the first picture: opening the device can take a while.
        early_.insert(early_.end(), parts.begin(), parts.end());
        return;
    }
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    synth_->add(parts);
    SDL_UnlockAudioDevice(device_);
}

void AudioDevice::silence() {
    early_.clear();
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    synth_->cut();
    SDL_UnlockAudioDevice(device_);
}

void AudioDevice::close() {
    if (device_ == 0) return;
    silence();
    // Give a fading tone its few milliseconds and the device time to play
    // them, so the end does not click.
    bool fading = false;
    for (int i = 0; i < 50; ++i) {
        SDL_LockAudioDevice(device_);
        const bool idle = synth_->idle();
        SDL_UnlockAudioDevice(device_);
        if (idle) break;
        fading = true;
        SDL_Delay(1);
    }
    if (fading) SDL_Delay(2 * 1000 * kAudioBufferSamples / kAudioRate + 1);
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    synth_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace vexa
