// SPDX-License-Identifier: GPL-2.0-or-later
// runDesktop: reads the options, finds the display, sets SDL up, runs the
// game, cleans up.
#include "platform/sdl/desktop.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/console.h"
#include "platform/sdl/command_line.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/signals.h"

namespace vexa {

namespace {

bool environmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// SDL falls back to an invisible window when it finds no display, unless
// these were asked for on purpose.
bool invisibleDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return true;
    const bool invisible = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
    return invisible && !environmentSet("SDL_VIDEODRIVER");
}

int noDisplay() {
    std::fputs("vexa: no display found (DISPLAY is not set or the X server cannot be reached)\n",
               stderr);
    return 1;
}

}  // namespace

int runDesktop(int argc, char** argv, void (*game)(Console&)) {
    // The options first: help, version and mistakes need no display.
    const CommandLine line = parseCommandLine(argc, argv);
    switch (line.mode) {
        case LaunchMode::kHelp:
        case LaunchMode::kVersion:
            std::fputs(line.message.c_str(), stdout);
            return std::fflush(stdout) == 0 ? line.exitStatus : 1;
        case LaunchMode::kError:
            std::fputs(line.message.c_str(), stderr);
            return line.exitStatus;
        case LaunchMode::kPlay:
            break;
    }
    DesktopOptions options;
    options.fullScreen = !line.window;

    installSignalHandlers();
    if (!environmentSet("DISPLAY") && !environmentSet("WAYLAND_DISPLAY") &&
        !environmentSet("SDL_VIDEODRIVER")) {
        return noDisplay();
    }
    // Our own signal thread: a signal ends the program from its wait.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A plain memory window surface: fastest to start and smallest here.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Without Wayland, X11 only: an X server that cannot be reached then
    // fails at once instead of sending SDL through drivers that complain.
    if (!environmentSet("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // Stay on screen when another window takes the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        SDL_Quit();
        return noDisplay();
    }
    if (invisibleDriver()) {
        SDL_Quit();
        return noDisplay();
    }
    wakeOnSignal(true);
    // A signal during the start: no window for it.
    if (const int number = pendingSignal(); number != 0) {
        wakeOnSignal(false);
        SDL_Quit();
        return 128 + number;
    }

    int status = 0;
    try {
        SdlBackend backend(options);
        Console console(backend);
        try {
            game(console);
        } catch (const ProgramExit& exit) {
            status = exit.status;
        }
        // The backend's destructor turns the sound off and closes the window.
    } catch (const ProgramExit& exit) {
        status = exit.status;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vexa: %s\n", error.what());
        status = 1;
    }
    wakeOnSignal(false);
    SDL_Quit();
    return status;
}

}  // namespace vexa
