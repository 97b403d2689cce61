// SPDX-License-Identifier: GPL-2.0-or-later
// Turns computed on the state alone, with the game's own pure rules.
#include "computer/simulation.h"

#include "rules/choice_step.h"
#include "rules/doubles_rule.h"
#include "rules/move_resolution.h"

namespace vexa::computer {

bool beginTurn(GameState& state, int firstDie, int secondDie) {
    if (!beginNextTurn(state)) return false;
    state.firstDie = static_cast<std::int16_t>(firstDie);
    state.secondDie = static_cast<std::int16_t>(secondDie);
    applyDoublesRule(state);
    return true;
}

void chooseSwap(GameState& state, bool swap) {
    state.squareDie = state.firstDie;
    state.lineDie = state.secondDie;
    if (swap) swapAssignment(state);
    startWalk(state);
}

void playChosenMove(GameState& state) { resolveMove(state); }

int leadOf(const GameState& state, int player) {
    // The totals as the final scoring would make them now: each player's
    // savings added to his opponent's score, in the score's own width as the
    // scoring adds them. Worked out without a copy of the state: the
    // searches ask this at every leaf.
    const auto savings = [&state](int owner) {
        const std::size_t first = Board::index(savingsSquareOf(owner), 1, 1);
        int sum = 0;
        for (std::size_t i = first; i < first + kLineCells * kLineCells; ++i) sum += state.board.cells[i];
        return sum;
    };
    const auto total = [&](int p) { return static_cast<std::int16_t>(state.scores(p) + savings(otherPlayer(p))); };
    return total(player) - total(otherPlayer(player));
}

GameState initialState() {
    GameState state{};
    setUpGame(state);
    return state;
}

}  // namespace vexa::computer
