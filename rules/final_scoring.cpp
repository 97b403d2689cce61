// SPDX-License-Identifier: GPL-2.0-or-later
// Final scoring: each player's savings go to the opponent.
#include "rules/final_scoring.h"

namespace vexa {

void applyFinalScoring(GameState& state) {
    for (int i = 1; i <= kLineCells; ++i) {
        for (int j = 1; j <= kLineCells; ++j) {
            state.scores(1) += state.board(savingsSquareOf(2), i, j);
            state.scores(2) += state.board(savingsSquareOf(1), i, j);
        }
    }
}

}  // namespace vexa
