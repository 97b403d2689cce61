// SPDX-License-Identifier: GPL-2.0-or-later
// The sound device: opened quietly on a thread of its own, put to sleep
// while nothing sounds and woken for the next tune, its buffers filled from
// the tone generator; a fading tone let out before it closes.
#include "platform/sdl/audio_device.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <limits>

#include "platform/sdl/stderr_lines.h"

namespace vexa {

namespace {

constexpr int kAudioRate = 48000;
// About 11 ms per buffer: short enough for tight tone starts, long enough
// not to wake the audio thread needlessly.
constexpr Uint16 kAudioBufferSamples = 512;
constexpr PitCycles kBufferCycles = PitCycles{kAudioBufferSamples} * kPitHz / kAudioRate;
constexpr std::int64_t kNoLateLimit = std::numeric_limits<std::int64_t>::max();
// How long the device stays awake after the last sound: tunes that follow
// closely need no waking, and a wait for a key costs the device nothing.
constexpr PitCycles kAwakeAfterSound = kPitHz;
// How long close() waits for a device that is still opening.
constexpr std::chrono::milliseconds kOpeningPatience{200};

std::atomic<bool> gOpeningAbandoned{false};

}  // namespace

AudioDevice::AudioDevice(Backend& clock) : clock_(clock), synth_(kAudioRate) {
    // A tune more than a buffer late (a device slow to open) loses what
    // should have sounded by then rather than sounding late.
    synth_.setLateLimit(kAudioBufferSamples);
}

bool AudioDevice::openingAbandoned() { return gOpeningAbandoned; }

void AudioDevice::start() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (thread_ != nullptr || finished_) return;
    thread_ = SDL_CreateThread(runThread, "vexa sound", this);
    if (thread_ == nullptr) {
        // No thread, no sound: the console keeps the timing.
        noDevice_ = true;
        finished_ = true;
    }
}

int AudioDevice::runThread(void* self) {
    static_cast<AudioDevice*>(self)->run();
    return 0;
}

bool AudioDevice::openDevice() {
    // A machine without a sound card is fine (tunes play silently), but the
    // sound libraries SDL tries say so on stderr, line after line; the
    // program's own lines still get through meanwhile.
    sendStderrAway();
    SDL_AudioDeviceID device = 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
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
        device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bringStderrBack();
    const std::lock_guard<std::mutex> lock(mutex_);
    device_ = device;
    return device_ != 0;
}

void AudioDevice::run() {
    const bool opened = openDevice();
    std::unique_lock<std::mutex> lock(mutex_);
    if (!opened) {
        noDevice_ = true;
        pendingCount_ = 0;
    } else {
        fresh_ = true;
        lastSound_ = clock_.now();
        lock.unlock();
        SDL_PauseAudioDevice(device_, 0);
        lock.lock();
        while (!quit_) {
            if (asleep_) {
                changed_.wait(lock, [this] { return quit_ || pendingCount_ > 0; });
                if (quit_) break;
                // A tune: the next buffer ties the stream to the clock afresh.
                fresh_ = true;
                woken_ = true;
                asleep_ = false;
                SDL_UnlockAudioDevice(device_);
                continue;
            }
            const PitCycles quiet = clock_.now() - lastSound_;
            if (pendingCount_ == 0 && synth_.idle() && quiet >= kAwakeAfterSound) {
                // Asleep: SDL's audio thread waits at the device's lock
                // instead of handing over buffers of silence. Taken without
                // ours, which that thread takes while it holds its own.
                lock.unlock();
                SDL_LockAudioDevice(device_);
                lock.lock();
                asleep_ = true;
                continue;
            }
            // At least a buffer: just after waking (lastSound_ still old)
            // or with a device that stopped asking for buffers, the next
            // change comes from the audio thread, not from this clock.
            const PitCycles left =
                std::max<PitCycles>(kBufferCycles, kAwakeAfterSound - std::max<PitCycles>(0, quiet));
            changed_.wait_for(lock, std::chrono::microseconds(left * 1'000'000 / kPitHz + 1));
        }
        if (asleep_) SDL_UnlockAudioDevice(device_);
        asleep_ = false;
        lock.unlock();
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        lock.lock();
    }
    finished_ = true;
    changed_.notify_all();
}

void AudioDevice::fill(void* self, Uint8* stream, int length) {
    auto& device = *static_cast<AudioDevice*>(self);
    const PitCycles now = device.clock_.now();
    const std::lock_guard<std::mutex> lock(device.mutex_);
    ToneSynth& synth = device.synth_;
    bool woken = false;
    if (device.fresh_) {
        // The first buffer after opening or waking is heard from now on.
        // Tied to the clock as if the buffer before it had been handed over
        // one buffer ago (as below), a tune due since then starts exactly
        // where it would on a device that never slept.
        synth.align(now - kBufferCycles, synth.position());
        woken = device.woken_;
        device.fresh_ = false;
        device.woken_ = false;
    }
    if (device.pendingCount_ > 0) {
        // Woken for this tune, the device lost no time of its own: however
        // late the two threads came back from its sleep (a loaded machine),
        // the tune sounds whole from now on rather than without its first
        // note. Only a device slow to open leaves out what is long past.
        synth.setLateLimit(woken ? kNoLateLimit : kAudioBufferSamples);
        synth.add(std::span<const TonePart>(device.pending_.data(), device.pendingCount_));
        device.pendingCount_ = 0;
    }
    if (synth.idle()) {
        // While silent, tie the stream to the clock afresh: device clock
        // drift never adds up. The samples after this buffer start at the
        // time of this call, so a tune that comes before the next call goes
        // in there at its exact offset: every tune starts one buffer (plus
        // the device's own delay) after its time, never at a buffer edge
        // by chance. And a silent buffer costs no rendering.
        synth.align(now, synth.position());
        std::memset(stream, 0, static_cast<std::size_t>(length));
        return;
    }
    device.lastSound_ = now;
    synth.render(std::span<float>(reinterpret_cast<float*>(stream),
                                  static_cast<std::size_t>(length) / sizeof(float)));
}

void AudioDevice::play(std::span<const TonePart> parts) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (noDevice_) return;
    const std::size_t taken = std::min(parts.size(), pending_.size() - pendingCount_);
    std::copy_n(parts.begin(), taken, pending_.begin() + static_cast<std::ptrdiff_t>(pendingCount_));
    pendingCount_ += taken;
    changed_.notify_all();
}

void AudioDevice::silence() {
    const std::lock_guard<std::mutex> lock(mutex_);
    pendingCount_ = 0;
    synth_.cut();
}

void AudioDevice::close() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (thread_ == nullptr) return;
    pendingCount_ = 0;
    synth_.cut();
    // Give a fading tone its few milliseconds and the device time to play
    // them, so the end does not click.
    bool fading = false;
    for (int i = 0; i < 50 && !synth_.idle(); ++i) {
        fading = true;
        lock.unlock();
        SDL_Delay(1);
        lock.lock();
    }
    if (fading) {
        lock.unlock();
        SDL_Delay(2 * 1000 * kAudioBufferSamples / kAudioRate + 1);
        lock.lock();
    }
    quit_ = true;
    changed_.notify_all();
    // A device that is still opening (one that never answers) cannot be
    // waited for: the thread is left to the end of the process, with SDL's
    // sound, and stderr is given back to the program.
    if (!changed_.wait_for(lock, kOpeningPatience, [this] { return finished_ || device_ != 0; })) {
        gOpeningAbandoned = true;
        bringStderrBack();
        SDL_Thread* const thread = thread_;
        thread_ = nullptr;
        lock.unlock();
        SDL_DetachThread(thread);
        return;
    }
    SDL_Thread* const thread = thread_;
    thread_ = nullptr;
    lock.unlock();
    SDL_WaitThread(thread, nullptr);
}

}  // namespace vexa
