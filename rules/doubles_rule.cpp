// SPDX-License-Identifier: GPL-2.0-or-later
// The doubles rule.
#include "rules/doubles_rule.h"

namespace vexa {

// Assigns the dice and settles a double; extraTurn is written on both paths because beginNextTurn
// reads it, and a leftover 1 would keep the same player moving.
DoublesOutcome applyDoublesRule(GameState& state) {
    const int p = state.currentPlayer;
    state.squareDie = state.firstDie;
    state.lineDie = state.secondDie;
    if (state.lineDie == state.squareDie) {
        state.extraTurn = 1;
        ++state.scores(p);
        return {true, p == 1 ? kDoubleCuePlayer1 : kDoubleCuePlayer2};
    }
    state.extraTurn = 0;
    return {false, p == 1 ? kPlainCuePlayer1 : kPlainCuePlayer2};
}

}  // namespace vexa
