// SPDX-License-Identifier: GPL-2.0-or-later
// Turns computed on the state alone: the walk, the checks, saves and totals.
#include "computer/simulation.h"

namespace vexa::computer {

namespace {

// Greens + 10 x reds over six cells given by a cell function.
template <typename CellAt>
std::int16_t countLine(const GameState& state, CellAt cellAt) {
    std::int16_t n = 0;
    for (int i = 1; i <= kLineCells; ++i) {
        const CellPosition c = cellAt(i);
        const std::int16_t value = state.board(c.square, c.row, c.column);
        n += value == kOccupied ? 1 : value == kBlocked ? 10 : 0;
    }
    return n;
}

bool isFull(std::int16_t count) { return count / 10 + count % 10 == kLineCells; }

template <typename CellAt>
void blockLine(GameState& state, CellAt cellAt) {
    for (int i = 1; i <= kLineCells; ++i) {
        const CellPosition c = cellAt(i);
        state.board(c.square, c.row, c.column) = kBlocked;
    }
}

// A player's own line: its count is recorded, and a full one blocked for him.
template <typename CellAt>
void checkPlayersLine(GameState& state, int player, int square, int line, CellAt cellAt) {
    const std::int16_t n = countLine(state, cellAt);
    state.lineStatus(player, square, line) = n;
    if (isFull(n)) {
        state.lineStatus(player, square, line) = kBlockedLine;
        state.scores(player) += 6;
        blockLine(state, cellAt);
    }
}

void occupy(GameState& state, int s, int r, int c) {
    state.board(s, r, c) = kOccupied;
    checkPlayersLine(state, 2, s, r, [&](int i) { return CellPosition{s, r, i}; });
    checkPlayersLine(state, 1, s, c, [&](int i) { return CellPosition{s, i, c}; });
    const auto pillar = [&](int i) { return CellPosition{i, r, c}; };
    if (isFull(countLine(state, pillar))) {
        state.scores(kBank) += 6;
        blockLine(state, pillar);
    }
}

void save(GameState& state) {
    const int p = state.currentPlayer;
    const CellPosition cell = savingsCellOf(p, state.squareDie, state.lineDie);
    std::int16_t& balance = state.board(cell.square, cell.row, cell.column);
    if (balance < kSavingsCap) {
        ++balance;
    } else {
        ++state.scores(p);
    }
}

}  // namespace

bool beginTurn(GameState& state, int firstDie, int secondDie) {
    --state.movesLeft;
    if (state.movesLeft < 1) return false;
    if (state.extraTurn == 0) state.currentPlayer = static_cast<std::int16_t>(otherPlayer(state.currentPlayer));
    state.firstDie = static_cast<std::int16_t>(firstDie);
    state.secondDie = static_cast<std::int16_t>(secondDie);
    state.squareDie = state.firstDie;
    state.lineDie = state.secondDie;
    if (firstDie == secondDie) {
        state.extraTurn = 1;
        ++state.scores(state.currentPlayer);
    } else {
        state.extraTurn = 0;
    }
    return true;
}

void chooseSwap(GameState& state, bool swap) {
    state.squareDie = swap ? state.secondDie : state.firstDie;
    state.lineDie = swap ? state.firstDie : state.secondDie;
    if (state.currentPlayer == 1) {
        state.walkColumn = state.lineDie;
        state.walkRow = kLineCells;
    } else {
        state.walkRow = state.lineDie;
        state.walkColumn = 1;
    }
}

void playChosenMove(GameState& state) {
    const int p = state.currentPlayer;
    const int s = state.squareDie;
    const int l = state.lineDie;
    if (state.lineStatus(p, s, l) == kBlockedLine) {
        save(state);
        return;
    }
    const CellPosition balanceCell = savingsCellOf(p, s, l);
    const std::int16_t balance = state.board(balanceCell.square, balanceCell.row, balanceCell.column);
    int blockedMet = 0;
    for (;;) {
        const std::int16_t value = state.board(s, state.walkRow, state.walkColumn);
        if (value == kFree) {
            occupy(state, s, state.walkRow, state.walkColumn);
            return;
        }
        if (value != kOccupied && ++blockedMet > balance) {
            save(state);
            return;
        }
        if (p == 1) {
            --state.walkRow;
        } else {
            ++state.walkColumn;
        }
    }
}

int savingsOf(const GameState& state, int player) {
    int sum = 0;
    const int q = savingsSquareOf(player);
    for (int r = 1; r <= kLineCells; ++r) {
        for (int c = 1; c <= kLineCells; ++c) sum += state.board(q, r, c);
    }
    return sum;
}

int totalOf(const GameState& state, int player) {
    return state.scores(player) + savingsOf(state, otherPlayer(player));
}

GameState initialState() {
    GameState state{};
    state.currentPlayer = 2;
    state.movesLeft = 217;
    state.confirmKey = {0, '\r', '\t'};
    return state;
}

}  // namespace vexa::computer
