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

// A player's own line (player 1's columns, player 2's rows): its count goes
// into the status table, and a full one is blocked for that player.
void checkPlayersLine(Console& console, GameState& state, int player, int square, int index,
                      const Line& line, const char* cue) {
    const std::int16_t n = countLine(state, line);
    state.lineStatus(player, square, index) = n;
    if (isFull(n)) {
        console.playMusic(cue);
        state.lineStatus(player, square, index) = kBlockedLine;
        state.scores(player) += 6;
        blockLine(console, state, line);
    }
}

}  // namespace

void checkRow(Console& console, GameState& state, int square, int row) {
    Line line;
    for (int c = 1; c <= kLineCells; ++c) {
        line[c - 1] = {square, row, c};
    }
    checkPlayersLine(console, state, 2, square, row, line, kRowBlockedCue);
}

void checkColumn(Console& console, GameState& state, int square, int column) {
    Line line;
    for (int r = 1; r <= kLineCells; ++r) {
        line[r - 1] = {square, r, column};
    }
    checkPlayersLine(console, state, 1, square, column, line, kColumnBlockedCue);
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
