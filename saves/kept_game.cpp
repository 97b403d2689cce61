// SPDX-License-Identifier: GPL-2.0-or-later
// Running a game with its keeper.
#include "saves/kept_game.h"

#include "flow/carry_on.h"
#include "platform/console.h"

namespace vexa::saves {

void runKeptGame(Console& console, GameKeeper& keeper, GameState& state, bool carryOn,
                 const ChoiceObserver& beforeChoice) {
    const MoveObserver keep = [&keeper](const GameState& afterMove) { keeper.afterMove(afterMove); };
    try {
        if (carryOn) {
            state = keeper.game().state;
            carryOnGame(console, state, keep, beforeChoice);
        } else {
            runGame(console, state, keep, beforeChoice);
        }
    } catch (const ProgramExit& exit) {
        // A confirmed stop; after the final totals the save is gone already.
        if (exit.byGame) keeper.stopped();
        throw;
    }
}

}  // namespace vexa::saves
