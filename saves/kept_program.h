// SPDX-License-Identifier: GPL-2.0-or-later
// The program with its keeping, where runGameWithSeats runs it without: the
// saved game offered at the start and carried on with the seats it was
// saved with, or a new game with the seats the options ask for.
#pragma once

#include <functional>

#include "computer/computer_option.h"
#include "platform/backend.h"
#include "saves/keeper.h"
#include "seats/seats.h"

namespace vexa::saves {

// The save's numbers for the option's seats, and back (the pause is the
// option's own: it is how fast this run shows the computer, not the game).
SavedSeats savedSeatsOf(const ComputerOption& option);
ComputerOption optionOf(const SavedSeats& seats, const ComputerOption& thisRun);

// On `backend`: unless `offer` is false (--new), a sound save is offered
// (saves/offer.h) before anything else; J carries it on, with the seats it
// was saved with. Otherwise a new game with the seats `asked`, the rules
// pages first. `seatsFor` makes the seats (and their players line) for
// either. Ends through ProgramExit, like runGameWithSeats.
void runKeptProgram(Backend& backend, GameKeeper& keeper, const SavedSeats& asked, bool offer,
                    const std::function<Seats(const SavedSeats&)>& seatsFor);

}  // namespace vexa::saves
