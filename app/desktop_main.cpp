// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop program: the options, then the game in a window with the
// players they name (two people, or the computer in one seat or both).
#include "app/desktop.h"
#include "app/players.h"
#include "computer/play.h"
#include "seats/seats.h"

int main(int argc, char** argv) {
    using namespace vexa;
    // Help, version and mistakes need no display.
    const CommandLine line = parseCommandLine(argc, argv);
    if (line.mode != LaunchMode::kPlay) return app::answerCommandLine(line);
    return app::runInWindow(app::windowFor(line), [&line](Backend& backend) {
        Seats seats = computer::seatsFor(line.computer);
        // Full screen hides the title: who plays whom goes on the picture.
        seats.showPlayersLine(app::whoPlaysWhom(line.computer));
        runGameWithSeats(backend, seats);
    });
}
