// SPDX-License-Identifier: GPL-2.0-or-later
// The program with its keeping, where runGameWithSeats runs it without: the
// saved game offered at the start and carried on with the seats it was
// saved with, or a new game with the seats the options ask for.
#pragma once

#include <functional>

#include "computer/computer_option.h"
#include "platform/console.h"
#include "platform/backend.h"
#include "saves/keeper.h"
#include "seats/seats.h"

namespace vexa::saves {

// The save's numbers for the option's seats, and back (the pause is the
// option's own: it is how fast this run shows the computer, not the game).
SavedSeats savedSeatsOf(const ComputerOption& option);
ComputerOption optionOf(const SavedSeats& seats, const ComputerOption& thisRun);

struct KeptRun {
    // False with --new: nothing is offered.
    bool offer = true;
    // Asks whether to carry the saved game on; empty: offerToCarryOn
    // (saves/offer.h). The page asks on its start screen instead.
    std::function<bool(Console&, const SavedGame&)> ask;
    // The seats of a new game, asked only when the saved one is not carried
    // on (the page asks on its start screen).
    std::function<SavedSeats()> newGameSeats;
    // The seats (and whatever says who plays whom) for the game about to run.
    std::function<Seats(const SavedSeats&)> seatsFor;
};

// On `backend`: unless `run.offer` is false, a sound save is offered
// (saves/offer.h) before anything else; J carries it on, with the seats it
// was saved with. Otherwise a new game with the seats `run.newGameSeats`
// gives, the rules pages first. Ends through ProgramExit, like
// runGameWithSeats.
void runKeptProgram(Backend& backend, GameKeeper& keeper, const KeptRun& run);

}  // namespace vexa::saves
