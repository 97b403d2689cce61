// SPDX-License-Identifier: GPL-2.0-or-later
// A saved game of two people with lines blocked on the board, for the tests
// that carry a game on to look at its cells (the desktop's and the page's).
#pragma once

#include <span>

#include "saves/save_format.h"

namespace vexa::testing {

// 120 moves on fixed dice, a swap in every fourth where there is one to make.
inline saves::SavedGame gameWithBlockedLines() {
    saves::SavedGame game;
    game.moveCount = 120;
    for (int k = 0; k < game.moveCount; ++k) {
        saves::SavedMove& move = game.moves[static_cast<std::size_t>(k)];
        move.firstDie = static_cast<std::uint8_t>(k * 5 % 6 + 1);
        move.secondDie = static_cast<std::uint8_t>((k * 7 + k / 6) % 6 + 1);
        move.swapped = k % 4 == 1 && move.firstDie != move.secondDie;
    }
    game.state = saves::replayMoves(std::span(game.moves.data(), static_cast<std::size_t>(game.moveCount)));
    return game;
}

}  // namespace vexa::testing
