// SPDX-License-Identifier: GPL-2.0-or-later
// Blocking full rows, columns and pillars, and their points.
#include "rules/line_checks.h"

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

void blockLine(GameState& state, BlockedLine::Kind kind, int owner, const Line& line, const char* cue,
               BlockedLines& blocked) {
    state.scores(owner) += kBlockedLinePoints;
    for (const CellPosition& cell : line) state.board(cell.square, cell.row, cell.column) = kBlocked;
    blocked.add({kind, owner, line, cue, kBlockedLinePoints});
}

// A player's own line (player 1's columns, player 2's rows): its count goes
// into the status table, and a full one is blocked for that player.
void checkPlayersLine(GameState& state, BlockedLine::Kind kind, int player, int square, int index, const Line& line,
                      const char* cue, BlockedLines& blocked) {
    const std::int16_t n = countLine(state, line);
    state.lineStatus(player, square, index) = n;
    if (isFull(n)) {
        state.lineStatus(player, square, index) = kBlockedLine;
        blockLine(state, kind, player, line, cue, blocked);
    }
}

}  // namespace

void checkRow(GameState& state, int square, int row, BlockedLines& blocked) {
    Line line;
    for (int c = 1; c <= kLineCells; ++c) {
        line[static_cast<std::size_t>(c - 1)] = {square, row, c};
    }
    checkPlayersLine(state, BlockedLine::Kind::kRow, 2, square, row, line, kRowBlockedCue, blocked);
}

void checkColumn(GameState& state, int square, int column, BlockedLines& blocked) {
    Line line;
    for (int r = 1; r <= kLineCells; ++r) {
        line[static_cast<std::size_t>(r - 1)] = {square, r, column};
    }
    checkPlayersLine(state, BlockedLine::Kind::kColumn, 1, square, column, line, kColumnBlockedCue, blocked);
}

void checkPillar(GameState& state, int row, int column, BlockedLines& blocked) {
    Line line;
    for (int s = 1; s <= kPlaySquares; ++s) {
        line[static_cast<std::size_t>(s - 1)] = {s, row, column};
    }
    if (isFull(countLine(state, line))) {
        blockLine(state, BlockedLine::Kind::kPillar, kBank, line, kPillarBlockedCue, blocked);
    }
}

}  // namespace vexa
