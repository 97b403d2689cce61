// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop program's start: SDL, the window and the console around a game.
#pragma once

namespace vexa {

class Console;

// Runs `game` on a console in an SDL window and gives the exit status: the
// one of ProgramExit (0 for exitProgram and a closed window, 128 + N for
// signal N), or 1 when there is no display. Sound is off and the display
// given back on every way out.
int runDesktop(int argc, char** argv, void (*game)(Console&));

}  // namespace vexa
