// SPDX-License-Identifier: GPL-2.0-or-later
// The console's backend on SDL2: a window drawn straight into its surface,
// keys, the monotonic clock and tones through an SDL audio device.
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/backend.h"
#include "platform/framebuffer.h"
#include "platform/sdl/fit.h"
#include "platform/tone_synth.h"

namespace vexa {

// How the desktop program shows itself; options will set these.
struct DesktopOptions {
    bool fullScreen = true;
};

class SdlBackend final : public Backend {
public:
    // Needs SDL's video subsystem running; throws std::runtime_error when no
    // window can be made.
    explicit SdlBackend(const DesktopOptions& options);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    void attach(Keyboard& keyboard) override;
    PitCycles now() override;
    PitCycles timeOfDayOrigin() override;
    void present(const Framebuffer& screen) override;
    PitCycles nextFrame() override;
    void waitUntil(PitCycles deadline, const std::function<bool()>& wakeWhen) override;
    void playTones(std::span<const TonePart> parts) override;
    void silence() override;
    void restoreDisplay() override;
    RandomSource& random() override { return random_; }

    // Lets a sounding tone fade, then closes the sound device.
    void closeAudio();

private:
    void openAudio();
    static void fillAudio(void* self, Uint8* stream, int length);
    void handle(const SDL_Event& event);
    // Takes a new window surface (first picture, new size) and draws it all.
    void redrawAll();
    // Draws `area` of the shown picture into the surface; gives the window
    // pixels it covers.
    SDL_Rect drawArea(PixelRect area);

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    PictureFit fit_;
    std::array<std::uint32_t, 16> mapped_{};
    std::vector<int> sourceColumn_;  // per window column of the picture
    Framebuffer shown_;
    bool presented_ = false;

    Keyboard* keyboard_ = nullptr;
    SeededRandom random_;

    std::chrono::steady_clock::time_point start_;
    PitCycles timeOfDayOrigin_ = 0;
    int refreshHz_ = 60;

    SDL_AudioDeviceID audio_ = 0;
    bool audioTried_ = false;
    std::optional<ToneSynth> synth_;
};

// Installs SIGINT and SIGTERM handlers that only note the signal, so the
// next wait ends the program cleanly.
void installSignalHandlers();
// The signal that arrived, or 0.
int pendingSignal();

}  // namespace vexa
