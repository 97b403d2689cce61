// SPDX-License-Identifier: GPL-2.0-or-later
// Blocking full rows, columns and pillars, with their cues and points.
#include "rules/line_checks.h"

#include <array>

#include "platform/console.h"
#include "screen/board.h"

namespace vexa {

namespace {

using Line = std::array<CellPosition, kLineCells>;

std::int16_t countLine(const GameState& state, const Line& line) {
    std::int16_t n = 0;
    for (const CellPosition& cell : line) {
        const std::int16_t value = state.board(cell.square, cell.row, cell.column);
        if (value == kOccupied) {
            n += 1;
        } else if (value == kBlocked) {
            n += 10;
        }
    }
    return n;
}

// The tens of a count are its blocked cells, the units its occupied ones.
bool isFull(std::int16_t count) { return count / 10 + count % 10 == kLineCells; }

void blockLine(Console& console, GameState& state, const Line& line) {
    for (const CellPosition& cell : line) {
        state.board(cell.square, cell.row, cell.column) = kBlocked;
        paintCell(console, state, cell.square, cell.row, cell.column);
    }
}

}  // namespace

void checkRow(Console& console, GameState& state, int square, int row) {
    Line line;
    for (int c = 1; c <= kLineCells; ++c) {
        line[c - 1] = {square, row, c};
    }
    const std::int16_t n = countLine(state, line);
    state.lineStatus(2, square, row) = n;
    if (isFull(n)) {
        console.playMusic(kRowBlockedCue);
        state.lineStatus(2, square, row) = kBlockedLine;
        state.scores(2) += 6;
        blockLine(console, state, line);
    }
}

void checkColumn(Console& console, GameState& state, int square, int column) {
    Line line;
    for (int r = 1; r <= kLineCells; ++r) {
        line[r - 1] = {square, r, column};
    }
    const std::int16_t n = countLine(state, line);
    state.lineStatus(1, square, column) = n;
    if (isFull(n)) {
        console.playMusic(kColumnBlockedCue);
        state.lineStatus(1, square, column) = kBlockedLine;
        state.scores(1) += 6;
        blockLine(console, state, line);
    }
}

void checkPillar(Console& console, GameState& state, int row, int column) {
    Line line;
    for (int s = 1; s <= kPlaySquares; ++s) {
        line[s - 1] = {s, row, column};
    }
    if (isFull(countLine(state, line))) {
        console.playMusic(kPillarBlockedCue);
        state.scores(kBank) += 6;
        blockLine(console, state, line);
    }
}

}  // namespace vexa
