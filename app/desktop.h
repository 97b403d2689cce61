// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop program's start: SDL, the window and the console around a game.
#pragma once

#include "computer/computer_option.h"

namespace vexa {

class Backend;
class Console;

// Reads the options (--window, --help, --version: see command_line.h),
// then runs `game` on a console in an SDL window and gives the exit status:
// the one of ProgramExit (0 for exitProgram and a closed window, 128 + N for
// signal N), 1 when there is no display (the line says what SDL reported),
// no thread for the signals or no memory, or help or version cannot be
// written, 0 after help or version, 2 for an
// option it does not know. Sound is off and the display given back on every
// way out.
int runDesktop(int argc, char** argv, void (*game)(Console&));
// The same for a game that puts its own layer over the backend: `game` gets
// the SDL backend and the --computer and --level options, and the window's
// title says who plays whom.
int runDesktop(int argc, char** argv, void (*game)(Backend&, const ComputerOption&));

}  // namespace vexa
