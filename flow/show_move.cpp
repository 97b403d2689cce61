// SPDX-License-Identifier: GPL-2.0-or-later
// Showing a resolved move on the console.
#include "flow/show_move.h"

#include "platform/console.h"
#include "screen/board.h"

namespace vexa {

void showMove(Console& console, const MoveOutcome& outcome) {
    // Saving paints no cell, so it returns before the painting below.
    if (outcome.kind == MoveOutcome::Kind::kSaved) {
        console.playMusic(outcome.saveCue);
        showSavingsBalance(console, outcome.cell, outcome.balance);
        return;
    }
    // Painted first, so a cell that also lies in a blocked line ends up red; with no blocked lines
    // nothing follows and no cue sounds.
    paintCell(console, outcome.cell.square, outcome.cell.row, outcome.cell.column, kOccupied);
    for (const BlockedLine& line : outcome.blocked) {
        console.playMusic(line.cue);
        for (const CellPosition& cell : line.cells) paintCell(console, cell.square, cell.row, cell.column, kBlocked);
    }
}

}  // namespace vexa
