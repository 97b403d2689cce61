// SPDX-License-Identifier: GPL-2.0-or-later
// Final scoring: saving on a line is a toll paid to the opponent.
#include "rules/final_scoring.h"

#include "platform/console.h"
#include "screen/status_panel.h"

namespace vexa {

void finishGame(Console& console, GameState& state) {
    console.playMusic(kEndTune);
    for (int i = 1; i <= kLineCells; ++i) {
        for (int j = 1; j <= kLineCells; ++j) {
            state.scores(1) += state.board(savingsSquareOf(2), i, j);
            state.scores(2) += state.board(savingsSquareOf(1), i, j);
        }
    }
    showFinalTotals(console, state);
    console.waitAnyKey();
    console.exitProgram();
}

}  // namespace vexa
