// SPDX-License-Identifier: GPL-2.0-or-later
// The initial values of a game.
#include "rules/game_state.h"

namespace vexa {

void setUpGame(GameState& state) {
    // Player 2 "moved last", so the first turn's change of player starts with player 1.
    state.currentPlayer = 2;
    state.extraTurn = 0;
    state.confirmKey[1] = '\r';
    state.confirmKey[2] = '\t';
    state.scores(1) = 0;
    state.scores(2) = 0;
    state.scores(kBank) = 0;
    // Counted down before each turn: 216 turns, one per play cell.
    state.movesLeft = 217;
}

bool beginNextTurn(GameState& state) {
    --state.movesLeft;
    if (state.movesLeft < 1) {
        return false;
    }
    if (state.extraTurn == 0) {
        state.currentPlayer = static_cast<std::int16_t>(otherPlayer(state.currentPlayer));
    }
    return true;
}

}  // namespace vexa
