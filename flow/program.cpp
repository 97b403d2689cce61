// SPDX-License-Identifier: GPL-2.0-or-later
// The program's course: rules pages, set-up, 216 turns, final scoring.
#include "flow/program.h"

#include "flow/dice.h"
#include "flow/finish.h"
#include "flow/game_listener.h"
#include "flow/show_move.h"
#include "platform/console.h"
#include "rules/move_resolution.h"
#include "screen/board.h"
#include "screen/rules_pages.h"
#include "screen/status_panel.h"

namespace vexa {

// The state lives only in this call and is gone once ProgramExit unwinds it; runGame skips the
// empty observer.
void runProgram(Console& console) {
    GameState state{};
    runGame(console, state, {});
}

void runGame(Console& console, GameState& state, const MoveObserver& afterMove,
             const ChoiceObserver& beforeChoice) {
    console.setGraphicsMode();
    showRulesPages(console, [&console](int page) {
        if (GameListener* listener = gameListener()) listener->rulesPageShown(console.screen(), page);
    });
    startGame(console, state);
    if (GameListener* listener = gameListener()) listener->boardShown(state, false);
    // playTurn gives false once the moves are used up; finishGame then ends the program, so this
    // function never returns.
    while (playTurn(console, state, beforeChoice)) {
        if (afterMove) {
            afterMove(state);
        }
    }
    finishGame(console, state);
}

void startGame(Console& console, GameState& state) {
    // Seeded here, after the rules pages, so the time spent reading them varies the game.
    console.seedRandom(console.clockSeconds());
    setUpGame(state);
    drawBoard(console);
    showInstructionLine(console);
}

bool playTurn(Console& console, GameState& state, const ChoiceObserver& beforeChoice) {
    if (!beginNextTurn(state)) {
        return false;
    }
    // Drawn before the move is resolved, so the panel shows the scores as the turn began; what
    // this move changes waits for the next refresh.
    refreshStatusPanel(console, state);
    rollDice(console, state);
    assignDice(console, state);
    if (beforeChoice) {
        beforeChoice(state);
    }
    // A confirmed stop leaves from in here by ProgramExit, so the move is then neither resolved
    // nor shown.
    chooseAssignment(console, state);
    // Changes the state before the move is drawn; showMove works from the outcome alone, and the
    // listener gets the state already moved on.
    const MoveOutcome outcome = resolveMove(state);
    showMove(console, outcome);
    if (GameListener* listener = gameListener()) listener->moveShown(state, outcome);
    return true;
}

}  // namespace vexa
