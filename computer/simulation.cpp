// SPDX-License-Identifier: GPL-2.0-or-later
// Turns computed on the state alone, with the game's own pure rules.
#include "computer/simulation.h"

#include "rules/choice_step.h"
#include "rules/doubles_rule.h"
#include "rules/final_scoring.h"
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
    // The totals as the final scoring would make them now.
    GameState end = state;
    applyFinalScoring(end);
    return end.scores(player) - end.scores(otherPlayer(player));
}

GameState initialState() {
    GameState state{};
    setUpGame(state);
    return state;
}

}  // namespace vexa::computer
