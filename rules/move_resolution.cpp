// SPDX-License-Identifier: GPL-2.0-or-later
// The walk along a game line, occupying a cell and saving a point.
#include "rules/move_resolution.h"

#include "platform/console.h"
#include "rules/line_checks.h"
#include "screen/board.h"

namespace vexa {

void resolveMove(Console& console, GameState& state) {
    const int p = state.currentPlayer;
    const int s = state.squareDie;
    const int l = state.lineDie;
    // A blocked line has no free cell: walking it with a balance of 6 would
    // pass all six cells and leave the line.
    if (state.lineStatus(p, s, l) == kBlockedLine) {
        savePoint(console, state);
        return;
    }
    std::int16_t blockedMet = 0;
    for (;;) {
        const std::int16_t value = state.board(s, state.walkRow, state.walkColumn);
        if (value == kFree) {
            occupyCell(console, state, s, state.walkRow, state.walkColumn);
            return;
        }
        if (value != kOccupied) {
            const CellPosition balanceCell = savingsCellOf(p, s, l);
            const std::int16_t balance =
                state.board(balanceCell.square, balanceCell.row, balanceCell.column);
            ++blockedMet;
            if (blockedMet > balance) {
                savePoint(console, state);
                return;
            }
        }
        if (p == 1) {
            --state.walkRow;  // player 1 walks his column upwards
        } else {
            ++state.walkColumn;  // player 2 walks his row to the right
        }
    }
}

void occupyCell(Console& console, GameState& state, int square, int row, int column) {
    state.board(square, row, column) = kOccupied;
    paintCell(console, state, square, row, column);
    checkRow(console, state, square, row);
    checkColumn(console, state, square, column);
    checkPillar(console, state, row, column);
}

void savePoint(Console& console, GameState& state) {
    const int p = state.currentPlayer;
    console.playMusic(p == 1 ? kSaveCuePlayer1 : kSaveCuePlayer2);
    const CellPosition cell = savingsCellOf(p, state.squareDie, state.lineDie);
    std::int16_t& balance = state.board(cell.square, cell.row, cell.column);
    if (balance < kSavingsCap) {
        ++balance;
    } else {
        ++state.scores(p);
    }
    // Printed in the colour the choice left current (white).
    drawMark(console, cell.square, cell.row, cell.column, kDigitTexts[balance]);
    // The digit's character cell covers part of the cell's bottom grid line.
    redrawCellBorder(console, cell.square, cell.row, cell.column);
}

}  // namespace vexa
