// SPDX-License-Identifier: GPL-2.0-or-later
// A game with its keeping: saved after every move, its save gone when it
// ends by itself, kept when the window closes or the program is killed.
#pragma once

#include "flow/program.h"
#include "saves/keeper.h"

namespace vexa::saves {

// The keeper's saved game carried on (keeper.carryOn first), or a new game
// from the rules pages (keeper.beginNew first). Ends through ProgramExit,
// like runGame.
void runKeptGame(Console& console, GameKeeper& keeper, GameState& state, bool carryOn,
                 const ChoiceObserver& beforeChoice = {});

}  // namespace vexa::saves
