// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop program's entry: two players, or the computer in the seats --computer names.
#include "computer/play.h"
#include "app/desktop.h"
#include "seats/seats.h"

int main(int argc, char** argv) {
    // Full screen hides the title: who plays whom goes on the picture.
    return vexa::runDesktop(argc, argv, [](vexa::Backend& backend, const vexa::ComputerOption& option) {
        vexa::Seats seats = vexa::computer::seatsFor(option);
        seats.showPlayersLine(vexa::describeComputer(option));
        vexa::runGameWithSeats(backend, seats);
    });
}
