// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop's sound device: SDL's audio thread plays the tone generator's
// samples, tied to the console's clock.
#pragma once

#include <SDL2/SDL.h>

#include <optional>
#include <span>
#include <vector>

#include "platform/backend.h"
#include "platform/sdl/tone_synth.h"
#include "platform/tone.h"

namespace vexa {

class AudioDevice {
public:
    // `clock` gives the console's time, also on the audio thread; it must
    // outlive the device.
    explicit AudioDevice(Backend& clock) : clock_(clock) {}
    ~AudioDevice() { close(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the device the first time only. Without one, the console keeps
    // the timing and tunes play silently.
    void open();
    // A tune came before the device was opened and waits for it.
    bool waiting() const { return !tried_ && !early_.empty(); }
    // Queues the parts; before open() they wait for the device.
    void play(std::span<const TonePart> parts);
    // Drops what is queued; a sounding tone fades out.
    void silence();
    // Lets a sounding tone fade, then closes the device.
    void close();

private:
    static void fill(void* self, Uint8* stream, int length);

    Backend& clock_;
    SDL_AudioDeviceID device_ = 0;
    bool tried_ = false;
    std::optional<ToneSynth> synth_;
    // A tune that came before the first picture: it waits for the device,
    // which opens after that picture is shown.
    std::vector<TonePart> early_;
};

}  // namespace vexa
