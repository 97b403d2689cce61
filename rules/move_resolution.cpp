// SPDX-License-Identifier: GPL-2.0-or-later
// The walk along a game line, occupying a cell and saving a point.
#include "rules/move_resolution.h"

namespace vexa {

void startWalk(GameState& state) {
    if (state.currentPlayer == 1) {
        state.walkColumn = state.lineDie;
        state.walkRow = kLineCells;
    } else {
        state.walkRow = state.lineDie;
        state.walkColumn = 1;
    }
}

MoveOutcome resolveMove(GameState& state) {
    const int p = state.currentPlayer;
    const int s = state.squareDie;
    const int l = state.lineDie;
    // A blocked line has no free cell: walking it with a balance of 6 would
    // pass all six cells and leave the line.
    if (state.lineStatus(p, s, l) == kBlockedLine) {
        return savePoint(state);
    }
    std::int16_t blockedMet = 0;
    for (;;) {
        const std::int16_t value = state.board(s, state.walkRow, state.walkColumn);
        if (value == kFree) {
            return occupyCell(state, s, state.walkRow, state.walkColumn);
        }
        if (value != kOccupied) {
            const CellPosition balanceCell = savingsCellOf(p, s, l);
            const std::int16_t balance = state.board(balanceCell.square, balanceCell.row, balanceCell.column);
            ++blockedMet;
            if (blockedMet > balance) {
                return savePoint(state);
            }
        }
        if (p == 1) {
            --state.walkRow;  // player 1 walks his column upwards
        } else {
            ++state.walkColumn;  // player 2 walks his row to the right
        }
    }
}

MoveOutcome occupyCell(GameState& state, int square, int row, int column) {
    MoveOutcome outcome;
    outcome.kind = MoveOutcome::Kind::kCellTaken;
    outcome.cell = {square, row, column};
    state.board(square, row, column) = kOccupied;
    checkRow(state, square, row, outcome.blocked);
    checkColumn(state, square, column, outcome.blocked);
    checkPillar(state, row, column, outcome.blocked);
    for (const BlockedLine& line : outcome.blocked) outcome.points(line.owner) += line.points;
    return outcome;
}

MoveOutcome savePoint(GameState& state) {
    const int p = state.currentPlayer;
    MoveOutcome outcome;
    outcome.kind = MoveOutcome::Kind::kSaved;
    outcome.saveCue = p == 1 ? kSaveCuePlayer1 : kSaveCuePlayer2;
    outcome.cell = savingsCellOf(p, state.squareDie, state.lineDie);
    std::int16_t& balance = state.board(outcome.cell.square, outcome.cell.row, outcome.cell.column);
    if (balance < kSavingsCap) {
        ++balance;
    } else {
        ++state.scores(p);
        ++outcome.points(p);
        outcome.pointInsteadOfBalance = true;
    }
    outcome.balance = balance;
    return outcome;
}

}  // namespace vexa
