// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop's start: the answer to the options, the window they ask for,
// and the program run in it with SDL set up and cleaned up around it.
#include "app/desktop.h"

#include <SDL2/SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "app/command_line.h"
#include "app/display_fault.h"
#include "app/players.h"
#include "platform/console.h"
#include "platform/quoted.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/signals.h"
#include "platform/sdl/stderr_lines.h"
#include "platform/sdl/x11_screen.h"

namespace vexa::app {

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

// The settings that chose the display, as they stand.
std::string displaySettings() {
    std::string settings;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        if (!environmentSet(name)) continue;
        settings += std::string(settings.empty() ? "" : ", ") + name + "=" + quotedArgument(std::getenv(name));
    }
    return settings.empty() ? std::string{translated(kFaults, "DISPLAY is niet gezet")} : settings;
}

// One line that says why: the settings that chose the display, what SDL
// reported (an unreachable server or a driver it does not know) and what a
// library beneath it wrote to stderr on its own (libwayland: no
// XDG_RUNTIME_DIR), which would otherwise stand as a line before ours.
int noDisplay(const char* reason, std::string written = {}) {
    std::string line = "vexa: " + translated(kFaults, "geen beeldscherm ({1})", {displaySettings()});
    if (reason != nullptr) line += translated(kFaults, ": SDL meldt {1}", {quotedArgument(reason)});
    while (!written.empty() && (written.back() == '\n' || written.back() == '\r')) written.pop_back();
    if (!written.empty()) line += translated(kFaults, "; daarvoor: {1}", {quotedArgument(written)});
    line += "\n";
    std::fputs(line.c_str(), stderr);
    return 1;
}

// The same where more is known than SDL said.
int displayFailed(const std::string& what) {
    std::fputs(("vexa: " + translated(kFaults, "kan het beeldscherm niet openen ({1}): {2}", {displaySettings(), what}) + "\n")
                   .c_str(),
               stderr);
    return 1;
}

}  // namespace

int answerCommandLine(const CommandLine& line) {
    switch (line.mode) {
        case LaunchMode::kHelp:
        case LaunchMode::kVersion:
            // A full disk or a closed stdout: say so rather than end as if shown.
            if (std::fputs(line.message.c_str(), stdout) == EOF || std::fflush(stdout) != 0) {
                const int error = errno;
                const std::string what = translated("terminal: messages",
                                                    line.mode == LaunchMode::kHelp ? "kan de hulp niet schrijven: {1}"
                                                                                   : "kan de versie niet schrijven: {1}",
                                                    {std::strerror(error)});
                std::fprintf(stderr, "vexa: %s\n", what.c_str());
                return 1;
            }
            return line.exitStatus;
        case LaunchMode::kError:
            std::fputs(line.message.c_str(), stderr);
            return line.exitStatus;
        case LaunchMode::kPlay:
        case LaunchMode::kResults:
            break;
    }
    return 0;
}

DesktopOptions windowFor(const CommandLine& line) {
    DesktopOptions options;
    options.fullScreen = !line.window;
    options.wholeScale = line.integerScale;
    // Plain ASCII: libX11 leaks a little of every title it must convert
    // from UTF-8 (the texts of who plays whom are ASCII).
    options.title = windowTitle(line.computer);
    return options;
}

int runInWindow(const DesktopOptions& options, const std::function<void(SdlBackend&)>& program) {
    // Counted before anything takes one: without enough, SDL fails in ways
    // that say nothing of descriptors.
    const int spare = spareDescriptors(kDescriptorsToStart + kDescriptorsToHold);
    if (spare < kDescriptorsToStart) {
        std::fputs(("vexa: " + tooFewDescriptors() + "\n").c_str(), stderr);
        return 1;
    }
    if (std::string why; !installSignalHandlers(why)) {
        std::fprintf(stderr, "vexa: %s\n",
                     translated(kFaults, "kan de draad voor de signalen niet starten: {1}", {why}).c_str());
        return 1;
    }
    if (!environmentSet("DISPLAY") && !environmentSet("WAYLAND_DISPLAY") &&
        !environmentSet("SDL_VIDEODRIVER")) {
        return noDisplay(nullptr);
    }
    // Our own signal thread: a signal ends the program from its wait.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A plain memory window surface: fastest to start and smallest here.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Without Wayland, X11 only: an X server that cannot be reached then
    // fails at once instead of sending SDL through drivers that complain.
    const bool x11 = !environmentSet("WAYLAND_DISPLAY");
    if (x11) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // Stay on screen when another window takes the focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    keepGoingWhenAWindowIsGone();
    int started = 0;
    {
        // Where SDL says only "x11 not available", what the X library wrote
        // tells the reason.
        StderrHeld attempt(spare >= kDescriptorsToStart + kDescriptorsToHold);
        // An X server or forward that takes the connection and never answers
        // holds SDL_Init, where no wait can see a signal.
        const SignalEndsAtOnce atOnce;
        started = SDL_Init(SDL_INIT_VIDEO);
        if (started != 0) {
            const std::string reason = SDL_GetError();
            SDL_Quit();
            const char* driver = std::getenv("SDL_VIDEODRIVER");
            const bool onX = x11 && (!environmentSet("SDL_VIDEODRIVER") || std::strcmp(driver, "x11") == 0);
            if (const std::string fault = displayFault(onX, attempt); !fault.empty()) {
                return displayFailed(fault);
            }
            return noDisplay(reason.c_str(), attempt.release());
        }
        if (invisibleDriver()) {
            const char* driver = SDL_GetCurrentVideoDriver();
            const std::string reason = translated(kFaults, "geen stuurprogramma dan het onzichtbare {1}",
                                                  {driver != nullptr ? driver : translated(kFaults, "(geen)")});
            SDL_Quit();
            return noDisplay(reason.c_str(), attempt.release());
        }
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
        // It holds a 300 KB picture: on the heap, so a small stack limit
        // (ulimit -s 512) still runs the game; the console too (below).
        const auto backend = std::make_unique<SdlBackend>(options);
        try {
            program(*backend);
        } catch (const ProgramExit& exit) {
            status = exit.status;
        }
        // The backend's destructor turns the sound off and closes the window.
    } catch (const ProgramExit& exit) {
        status = exit.status;
    } catch (const std::bad_alloc&) {
        writeErrorLine("vexa: " + std::string{translated(kFaults, "niet genoeg geheugen")});
        status = 1;
    } catch (const std::exception& error) {
        writeErrorLine(std::string("vexa: ") + error.what());
        status = 1;
    }
    wakeOnSignal(false);
    // A sound device still opening is left to the end of the process, and
    // SDL with it.
    if (!AudioDevice::openingAbandoned()) SDL_Quit();
    return status;
}

}  // namespace vexa::app
