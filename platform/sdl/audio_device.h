// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop's sound device: opened on a thread of its own, asleep while
// nothing sounds, its buffers filled from the tone generator tied to the
// console's clock.
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <span>

#include "platform/backend.h"
#include "platform/sdl/tone_synth.h"
#include "platform/tone.h"

namespace vexa {

class AudioDevice {
public:
    // `clock` gives the console's time, also on the device's threads; it
    // must outlive the device.
    explicit AudioDevice(Backend& clock);
    ~AudioDevice() { close(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Starts opening the device, on the device thread: neither the picture
    // nor a tune waits for it, and a tune that comes first plays from the
    // device's first buffer on, each part at its time. Without a device the
    // console keeps the timing and tunes play silently.
    void start();
    // Queues the parts; the device wakes for them.
    void play(std::span<const TonePart> parts);
    // Drops what is queued; a sounding tone fades out.
    void silence();
    // Lets a sounding tone fade, then closes the device.
    void close();

    // A device that never finished opening was left behind at close(): SDL
    // must not be shut down under it.
    static bool openingAbandoned();

private:
    static int runThread(void* self);
    void run();
    bool openDevice();
    static void fill(void* self, Uint8* stream, int length);

    Backend& clock_;

    // Shared by the program, the device thread and SDL's audio thread.
    std::mutex mutex_;
    std::condition_variable changed_;
    ToneSynth synth_;
    // Parts waiting for the next buffer, which ties them to the stream.
    std::array<TonePart, ToneSynth::kCapacity> pending_{};
    std::size_t pendingCount_ = 0;
    // The next buffer is the first after opening or waking.
    bool fresh_ = true;
    // ... and the first after a sleep, for a tune.
    bool woken_ = false;
    PitCycles lastSound_ = 0;
    bool quit_ = false;
    bool noDevice_ = false;
    bool finished_ = false;

    // SDL's kind of thread: SDL frees what its calls keep for the thread.
    SDL_Thread* thread_ = nullptr;

    // The device thread's own.
    SDL_AudioDeviceID device_ = 0;
    bool asleep_ = false;
};

}  // namespace vexa
