// SPDX-License-Identifier: GPL-2.0-or-later
// The end of a full game: end tune, final scoring, totals, exit.
#include "flow/finish.h"

#include "flow/game_listener.h"
#include "platform/console.h"
#include "rules/final_scoring.h"
#include "rules/tunes.h"
#include "screen/status_panel.h"

namespace vexa {

void finishGame(Console& console, GameState& state) {
    console.playMusic(kGameTune);
    applyFinalScoring(state);
    showFinalTotals(console, state);
    if (GameListener* listener = gameListener()) listener->totalsShown(state);
    console.waitAnyKey();
    console.exitProgram();
}

}  // namespace vexa
