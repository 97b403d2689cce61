// SPDX-License-Identifier: GPL-2.0-or-later
// The console's backend on SDL2: a window drawn straight into its surface,
// its events and keys, the monotonic clock; tones go to the sound device.
#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/framebuffer.h"
#include "platform/sdl/audio_device.h"
#include "platform/sdl/fit.h"
#include "platform/sdl/key_input.h"
#include "platform/sdl/x11_screen.h"

namespace vexa {

// How the desktop program shows itself at the start.
struct DesktopOptions {
    // Desktop full screen; otherwise a window scaled by the largest whole
    // number that fits the screen.
    bool fullScreen = true;
    // The window's title; with the computer playing it says who plays whom.
    std::string title = "VEXA";
    // Whole multiples of the picture only; otherwise it fills the window at 4:3.
    bool wholeScale = false;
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
    // Renames the window (a saved game carried on with other seats than the
    // options named). ASCII: libX11 leaks a little of every title it must
    // convert from UTF-8.
    void setTitle(const std::string& title);

private:
    void handle(const SDL_Event& event);
    // Alt+Enter: between desktop full screen and the window, the game untouched.
    void toggleFullScreen();
    // Without a window manager: full screen is a window that covers the screen.
    void coverScreen();
    // The window at its whole-number scale, centred.
    void placeWindowed();
    // The screen took a new size (xrandr): full screen follows it.
    void screenResized(SDL_Point size);
    // Takes a new window surface (first picture, new size) and draws it all.
    void redrawAll();
    // Draws `area` of the shown picture into the surface; gives the window
    // pixels it covers.
    SDL_Rect drawArea(PixelRect area);

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    PictureFit fit_;
    std::array<std::uint32_t, 16> mapped_{};
    PictureScaling scaling_ = PictureScaling::kFill;
    // What each window column and row of the picture shows.
    std::vector<SharpTap> columnTaps_;
    std::vector<SharpTap> rowTaps_;
    // The screen last presented: the console's own, which stays as it was
    // presented while the backend waits, the only time a window event can
    // ask to draw it again. No copy of its own: 300 KB less.
    const Framebuffer* shown_ = nullptr;
    bool presented_ = false;
    // The surface size the whole picture was last drawn at, and the first
    // X request of that drawing.
    SDL_Point drawn_{0, 0};
    unsigned long drawnFrom_ = 0;
    bool fullScreen_ = true;
    // A window manager carries out full screen; without one the program
    // places the window itself.
    bool managed_ = true;
    // Full screen that the window asked the window manager for itself, at
    // the start: SDL takes the window for a window until it is ended.
    bool fullScreenUntold_ = false;
    std::optional<X11Screen> x11_;
    SDL_Rect screen_{0, 0, Framebuffer::kWidth, Framebuffer::kHeight};
    // The whole-number scale of the window when not full screen.
    int windowedScale_ = 2;

    KeyInput keys_;
    SeededRandom random_;

    std::chrono::steady_clock::time_point start_;
    PitCycles timeOfDayOrigin_ = 0;
    int refreshHz_ = 60;

    AudioDevice audio_{*this};
};

}  // namespace vexa
