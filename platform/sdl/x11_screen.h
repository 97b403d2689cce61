// SPDX-License-Identifier: GPL-2.0-or-later
// What SDL does not say about a window on an X screen: whether a window
// manager runs there, the screen's new size when it changes (xrandr), and
// which exposed parts of the window a later drawing already covered.
#pragma once

#include <SDL2/SDL.h>

#include <optional>

namespace vexa {

// Makes an X error about a window that is already gone no reason to end the
// program, and a display that goes away one line on stderr and status 1.
// Call before SDL starts its video, so that SDL, which puts back the handler
// it found when it shuts down, puts back this one.
void keepGoingWhenAWindowIsGone();

class X11Screen {
public:
    // Knows nothing (no window manager, no size changes) when the window is
    // not on an X display.
    explicit X11Screen(SDL_Window* window);

    // A window manager that carries out full-screen requests runs.
    bool windowManagerRuns() const;
    // Asks the window manager to show the window, not shown yet, full
    // screen from the start: no window first that it then enlarges. SDL
    // is not told (it would wait a tenth of a second at the showing for the
    // window to change size, which it no longer does). False when not on X.
    bool startFullScreen() const;
    // Asks the window manager to end the full screen startFullScreen() began.
    void endFullScreen() const;
    // Asks for the window to be shown without waiting for it (SDL's showing
    // waits), so that the program can prepare its first picture meanwhile.
    void mapSoon() const;
    // Whether the window is mapped (by the window manager, under one) and
    // SDL's showing no longer waits for it. When it is not yet, sleeps
    // until the server says something or `ms` pass, whichever is sooner.
    bool mappedOrWait(int ms) const;
    // Whether `event` says the window was destroyed (by another program:
    // xdotool windowclose, a session that ends).
    bool destroyed(const SDL_Event& event) const;
    // The screen's new size, when `event` says the screen changed size.
    // Changes are watched once this object exists.
    std::optional<SDL_Point> resized(const SDL_Event& event) const;

    // Marks the window's requests from now on: call just before drawing.
    unsigned long nextRequest() const;
    // The part of the window that `event` says was exposed, unless the X
    // server exposed it before it drew what came from `drawnFrom` on (a
    // mark from nextRequest()): that drawing covered it already.
    std::optional<SDL_Rect> exposed(const SDL_Event& event, unsigned long drawnFrom) const;
    // Whether the window's exposures come as exposed() reads them.
    bool active() const { return display_ != nullptr; }

private:
    const void* x11Event(const SDL_Event& event) const;

    void* display_ = nullptr;  // Display*, kept out of this header
    unsigned long root_ = 0;
    unsigned long window_ = 0;
};

}  // namespace vexa
