// SPDX-License-Identifier: GPL-2.0-or-later
// Stands in for the game until it exists: the empty graphics screen, until a key.
#include "platform/console.h"
#include "platform/sdl/desktop.h"

int main(int argc, char** argv) {
    return vexa::runDesktop(argc, argv, [](vexa::Console& console) {
        console.setGraphicsMode();
        console.readKey();
        console.exitProgram();
    });
}
