// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop program's start: its options answered, the window they ask
// for, and a program run in it on SDL.
#pragma once

#include <functional>

#include "app/command_line.h"
#include "platform/sdl/sdl_backend.h"

namespace vexa {
class Backend;
}

namespace vexa::app {

// What the options end with when they ask for no game: help or version on
// stdout (status 0, or 1 when it cannot be written), a mistake on stderr
// (status 2). 0 for LaunchMode::kPlay and kResults, which print nothing
// here (app/kept.h shows the results).
int answerCommandLine(const CommandLine& line);

// The window the options ask for: full screen or not, and a title that
// says who plays whom when the computer plays.
DesktopOptions windowFor(const CommandLine& line);

// Sets SDL up on the display, runs `program` on an SDL window with
// `options` and gives the exit status: the one of ProgramExit (0 for
// exitProgram and a closed window, 128 + N for signal N), 1 when there is
// no display (one line says what went wrong: what SDL reported, or what
// was found beyond it), no thread for the signals or no memory. Sound is
// off and the display given back on every way out.
int runInWindow(const DesktopOptions& options, const std::function<void(SdlBackend&)>& program);

}  // namespace vexa::app
