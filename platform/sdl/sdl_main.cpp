// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop program's entry: the game in an SDL window.
#include "flow/program.h"
#include "platform/sdl/desktop.h"

int main(int argc, char** argv) { return vexa::runDesktop(argc, argv, vexa::runProgram); }
