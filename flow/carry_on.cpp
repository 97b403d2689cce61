// SPDX-License-Identifier: GPL-2.0-or-later
// Carrying a game on: the board drawn from the state, then the turns.
#include "flow/carry_on.h"

#include "flow/finish.h"
#include "flow/game_listener.h"
#include "platform/console.h"
#include "screen/board.h"
#include "screen/status_panel.h"

namespace vexa {

void continueGame(Console& console, GameState& state) {
    console.setGraphicsMode();
    // New dice from here on, as a new game's are.
    console.seedRandom(console.clockSeconds());
    drawBoard(console);
    for (int s = 1; s <= kPlaySquares; ++s) {
        for (int r = 1; r <= kLineCells; ++r) {
            for (int c = 1; c <= kLineCells; ++c) {
                if (const std::int16_t value = state.board(s, r, c); value != kFree) paintCell(console, s, r, c, value);
            }
        }
    }
    // The digits in white, as the choice leaves it for a save.
    console.setColour(15);
    for (int s = kPlaySquares + 1; s <= kSquares; ++s) {
        for (int r = 1; r <= kLineCells; ++r) {
            for (int c = 1; c <= kLineCells; ++c) {
                if (const std::int16_t balance = state.board(s, r, c); balance > 0) {
                    showSavingsBalance(console, {s, r, c}, balance);
                }
            }
        }
    }
    showInstructionLine(console);
}

void carryOnGame(Console& console, GameState& state, const MoveObserver& afterMove,
                 const ChoiceObserver& beforeChoice) {
    continueGame(console, state);
    if (GameListener* listener = gameListener()) listener->boardShown(state, true);
    while (playTurn(console, state, beforeChoice)) {
        if (afterMove) afterMove(state);
    }
    finishGame(console, state);
}

}  // namespace vexa
