// SPDX-License-Identifier: GPL-2.0-or-later
// Rolling the dice, the doubles rule and the choice of square and line.
#include "flow/dice.h"

#include "flow/game_listener.h"
#include "flow/stop.h"
#include "platform/console.h"
#include "rules/choice_step.h"
#include "rules/dice_roll.h"
#include "rules/doubles_rule.h"
#include "rules/move_resolution.h"
#include "screen/board.h"
#include "screen/status_panel.h"

namespace vexa {

namespace {

std::int16_t advanceDie(std::int16_t die) { return static_cast<std::int16_t>(die % 6 + 1); }

CellPosition markCell(const GameState& state) {
    if (state.currentPlayer == 1) {
        return {state.squareDie, kLineCells + 1, state.lineDie};
    }
    return {state.squareDie, state.lineDie, 0};
}

}  // namespace

void rollDice(Console& console, GameState& state) {
    state.firstDie = static_cast<std::int16_t>(dieFromUnit(console.randomUnit()));
    state.secondDie = static_cast<std::int16_t>(dieFromUnit(console.randomUnit()));
    const double t0 = console.clockSeconds();
    double elapsed = 0;
    bool first = true;
    const int digitsColumn = diceDigitsColumn();
    while (elapsed < 1.0) {
        state.firstDie = advanceDie(state.firstDie);
        state.secondDie = advanceDie(state.secondDie);
        // Nothing draws between two frames: after the first, only the digits change.
        if (first) {
            showDiceLine(console, state.firstDie, state.secondDie);
            first = false;
        } else {
            showRollingDice(console, digitsColumn, state.firstDie, state.secondDie);
        }
        // One pass per display refresh rather than as fast as printing goes.
        console.waitFrame();
        elapsed = console.secondsSince(t0);
    }
    console.setColour(15);
}

void assignDice(Console& console, GameState& state) { console.playMusic(applyDoublesRule(state).cue); }

void chooseAssignment(Console& console, GameState& state) {
    const int p = state.currentPlayer;
    for (;;) {
        showDiceLine(console, state.squareDie, state.lineDie);
        startWalk(state);
        const CellPosition mark = markCell(state);
        // Still colour 14 from the dice line: the mark is yellow.
        drawMark(console, mark.square, mark.row, mark.column, p == 1 ? kMarkPlayer1 : kMarkPlayer2);
        console.setColour(15);
        GameListener* listener = gameListener();
        if (listener) listener->choiceShown(state);
        ChoiceKey meaning = meaningAtChoice(console.readKey(), state.confirmKey[p], false);
        if (meaning == ChoiceKey::kAskStop) {
            if (listener) listener->stopAsked(state);
            // SPACE ends the game there; the key that declines is taken as the next choice key.
            meaning = meaningAtChoice(confirmStop(console), state.confirmKey[p], true);
            if (listener) listener->stopDeclined(state);
        }
        drawMark(console, mark.square, mark.row, mark.column, " ");
        if (meaning == ChoiceKey::kConfirm) {
            return;
        }
        swapAssignment(state);
    }
}

}  // namespace vexa
