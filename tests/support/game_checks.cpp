// SPDX-License-Identifier: GPL-2.0-or-later
// The invariants and per-move score accounting of a game.
#include "tests/support/game_checks.h"

#include <array>
#include <cstdint>
#include <sstream>

namespace vexa::testing {

namespace {

// Which rows, columns and pillars of the play squares are full, in one pass
// over the cells: what rowFull, columnFull and pillarFull say of each
// (rows and columns by square and line, pillars by row and column).
struct Fullness {
    // Row and column entries are at (square - 1) * 6 + line - 1, pillar entries at (row - 1) * 6 +
    // column - 1. The counts below are the numbers of true entries.
    std::array<bool, 36> row, column, pillar;
    int rows = 0, columns = 0, pillars = 0;
};

Fullness fullnessOf(const GameState& state) {
    // Square s, row r, column c is cell ((s - 1) * 6 + r - 1) * 6 + c - 1;
    // whole-array passes without branches, which the compiler vectorises.
    const auto& cells = state.board.cells;
    // A 1 for each free play cell, so that the passes below can OR cells together: a line is full
    // exactly when its OR stays 0.
    std::array<std::uint8_t, 216> open{};
    for (std::size_t i = 0; i < open.size(); ++i) open[i] = cells[i] == kFree ? 1 : 0;
    std::array<std::uint8_t, 36> rowOpen{}, columnOpen{}, pillarOpen{};
    for (std::size_t line = 0; line < 36; ++line) {
        for (std::size_t c = 0; c < 6; ++c) rowOpen[line] |= open[line * 6 + c];
    }
    for (std::size_t square = 0; square < 6; ++square) {
        for (std::size_t r = 0; r < 6; ++r) {
            // A column's cells lie six apart: square 2, column 3 is entry 8 and gathers cells 38,
            // 44, 50, 56, 62 and 68.
            for (std::size_t c = 0; c < 6; ++c) columnOpen[square * 6 + c] |= open[square * 36 + r * 6 + c];
        }
        // A pillar takes the same place in each play square, 36 cells apart: entry 7 (row 2,
        // column 2) gathers cells 7, 43, 79, 115, 151 and 187.
        for (std::size_t rc = 0; rc < 36; ++rc) pillarOpen[rc] |= open[square * 36 + rc];
    }
    Fullness f;
    for (std::size_t i = 0; i < 36; ++i) {
        f.row[i] = rowOpen[i] == 0;
        f.column[i] = columnOpen[i] == 0;
        f.pillar[i] = pillarOpen[i] == 0;
        f.rows += f.row[i] ? 1 : 0;
        f.columns += f.column[i] ? 1 : 0;
        f.pillars += f.pillar[i] ? 1 : 0;
    }
    return f;
}

// Declared ahead because the public overload calls it before its definition.
std::string checkInvariants(const GameState& state, const Fullness& full);

// Callers pass 0 for a coordinate the fault leaves open: "full row not blocked (2, 3, 0)" means
// row 3 of square 2 as a whole.
std::string where(const char* what, int a, int b, int c) {
    std::ostringstream out;
    out << what << " (" << a << ", " << b << ", " << c << ")";
    return out.str();
}

}  // namespace

// Full means without a free cell. Occupied and blocked cells count alike, so a line can be full
// here and still fail the invariant that it be blocked.
bool rowFull(const GameState& state, int square, int row) {
    for (int c = 1; c <= 6; ++c) {
        if (state.board(square, row, c) == kFree) return false;
    }
    return true;
}

bool columnFull(const GameState& state, int square, int column) {
    for (int r = 1; r <= 6; ++r) {
        if (state.board(square, r, column) == kFree) return false;
    }
    return true;
}

bool pillarFull(const GameState& state, int row, int column) {
    for (int s = 1; s <= 6; ++s) {
        if (state.board(s, row, column) == kFree) return false;
    }
    return true;
}

int savingsSum(const GameState& state, int savingsSquare) {
    int sum = 0;
    for (int r = 1; r <= 6; ++r) {
        for (int c = 1; c <= 6; ++c) sum += state.board(savingsSquare, r, c);
    }
    return sum;
}

std::string checkInvariants(const GameState& state) { return checkInvariants(state, fullnessOf(state)); }

namespace {

// The fullness comes from the caller because MoveChecker::check needs its counts as well; this way
// one pass over the cells serves both.
std::string checkInvariants(const GameState& state, const Fullness& full) {
    // Every value looked at without a branch first; where one is wrong, the
    // cells in order for the first.
    const auto& cells = state.board.cells;
    // (& and | rather than && and ||: no branch in the loops.)
    int wrong = 0;
    for (std::size_t i = 0; i < 216; ++i) {
        const int v = cells[i];
        wrong |= (v != kFree) & (v != kOccupied) & (v != kBlocked);
    }
    // Cells from 216 on belong to savings squares 7 and 8, which hold balances and so have a range
    // instead of three allowed values.
    for (std::size_t i = 216; i < cells.size(); ++i) wrong |= (cells[i] < 0) | (cells[i] > kSavingsCap);
    if (wrong != 0) {
        for (int s = 1; s <= 6; ++s) {
            for (int r = 1; r <= 6; ++r) {
                for (int c = 1; c <= 6; ++c) {
                    const int v = state.board(s, r, c);
                    if (v != kFree && v != kOccupied && v != kBlocked) return where("play cell value", s, r, c);
                }
            }
        }
        for (int s = 7; s <= 8; ++s) {
            for (int r = 1; r <= 6; ++r) {
                for (int c = 1; c <= 6; ++c) {
                    const int v = state.board(s, r, c);
                    if (v < 0 || v > kSavingsCap) return where("savings balance", s, r, c);
                }
            }
        }
    }
    // Takes an accessor with two coordinates already fixed, so that one loop serves rows, columns
    // and pillars.
    const auto allBlocked = [&](auto cellAt) {
        for (int i = 1; i <= 6; ++i) {
            if (cellAt(i) != kBlocked) return false;
        }
        return true;
    };
    for (int a = 1; a <= 6; ++a) {
        for (int b = 1; b <= 6; ++b) {
            // One index for three kinds of line. With a = 2 and b = 3 it is 8: row 3 of square 2,
            // column 3 of square 2, and the pillar at row 2, column 3.
            const auto line = static_cast<std::size_t>((a - 1) * 6 + b - 1);
            const bool row = full.row[line];
            const bool column = full.column[line];
            if (row && !allBlocked([&](int i) { return state.board(a, b, i); }))
                return where("full row not blocked", a, b, 0);
            if (column && !allBlocked([&](int i) { return state.board(a, i, b); }))
                return where("full column not blocked", a, 0, b);
            if (full.pillar[line] && !allBlocked([&](int i) { return state.board(i, a, b); }))
                return where("full pillar not blocked", 0, a, b);
            // Compared both ways: a blocked status on a row with a free cell fails just as a full
            // row without that status does. The first index of lineStatus is 2 for rows and 1 for
            // columns.
            if ((state.lineStatus(2, a, b) == kBlockedLine) != row) return where("row status", 2, a, b);
            if ((state.lineStatus(1, a, b) == kBlockedLine) != column)
                return where("column status", 1, a, b);
        }
    }
    return {};
}

}  // namespace

// Lines already full at the start are counted here, so that later only the growth is scored. The
// start state itself is not checked.
MoveChecker::MoveChecker(const GameState& start) : before_(start) {
    const Fullness full = fullnessOf(start);
    beforeFull_ = {full.rows, full.columns, full.pillars};
}

std::string MoveChecker::check(const GameState& after) {
    // The lines found full in the state before are remembered from its own
    // check: the same counts as working them out again.
    const Fullness full = fullnessOf(after);
    std::string fault = checkInvariants(after, full);
    if (!fault.empty()) return fault;
    const GameState& b = before_;
    // The caller must pass the state while the player who made the move is still the current one.
    const int mover = after.currentPlayer;
    if (after.movesLeft != b.movesLeft - 1) return "move counter did not drop by one";
    // This holds for the first move too: unless the start state has an extra turn, its current
    // player must be the opponent of whoever moves first.
    if (mover != (b.extraTurn ? b.currentPlayer : otherPlayer(b.currentPlayer)))
        return "wrong player moved";

    // As with the invariants: the whole board without a branch, and the
    // cells in order only to say which one went wrong.
    int newlyOccupied = 0;
    int raisedBalances = 0;
    int wrong = 0;
    for (std::size_t i = 0; i < 216; ++i) {
        const int was = b.board.cells[i];
        const int now = after.board.cells[i];
        // The cell that completes a line may go straight from free to blocked, so every value but
        // free counts as newly occupied.
        newlyOccupied += (was == kFree) & (now != kFree);
        // Relies on the cell values rising from free through occupied to blocked: an occupied cell
        // may become blocked when its line fills, but no value may drop.
        wrong |= (now < was) | ((was == kOccupied) & (now != kOccupied) & (now != kBlocked));
    }
    // A raise goes to the mover's own savings square.
    const std::size_t ownSavings = static_cast<std::size_t>(savingsSquareOf(mover) - 1) * 36;
    for (std::size_t i = 216; i < after.board.cells.size(); ++i) {
        const int delta = after.board.cells[i] - b.board.cells[i];
        const int elsewhere = (i < ownSavings) | (i >= ownSavings + 36);
        raisedBalances += delta == 1;
        wrong |= ((delta != 0) & (delta != 1)) | ((delta == 1) & elsewhere);
    }
    if (wrong != 0) {
        for (int s = 1; s <= 6; ++s) {
            for (int r = 1; r <= 6; ++r) {
                for (int c = 1; c <= 6; ++c) {
                    const int was = b.board(s, r, c);
                    const int now = after.board(s, r, c);
                    if (now < was || (was == kOccupied && now != kOccupied && now != kBlocked))
                        return where("cell went back", s, r, c);
                }
            }
        }
        for (int s = 7; s <= 8; ++s) {
            for (int r = 1; r <= 6; ++r) {
                for (int c = 1; c <= 6; ++c) {
                    const int delta = after.board(s, r, c) - b.board(s, r, c);
                    if (delta == 1) {
                        if (s != savingsSquareOf(mover)) return where("save booked to the wrong player", s, r, c);
                    } else if (delta != 0) {
                        return where("savings balance jumped", s, r, c);
                    }
                }
            }
        }
    }
    // The two counts are added so that occupying a cell and raising a balance in the same move is
    // refused as well.
    if (newlyOccupied + raisedBalances > 1) return "a move changed more than one cell or balance";
    // A balance at the cap cannot rise, so a save there leaves the whole board unchanged; that is
    // how it is recognised.
    const bool saveAtCap = newlyOccupied + raisedBalances == 0;
    if (newlyOccupied == 0) ++saves_;

    // A move fills at most one cell, which lies in one row, one column and one pillar, and no cell
    // has become free again. Each difference is therefore 0 or 1.
    const int rows = full.rows - beforeFull_[0];
    const int columns = full.columns - beforeFull_[1];
    const int pillars = full.pillars - beforeFull_[2];
    if (newlyOccupied == 0 && rows + columns + pillars != 0) return "a save blocked a line";
    const bool doubled = after.extraTurn == 1;
    if (doubled != (after.firstDie == after.secondDie)) return "extra turn does not match the dice";
    const int own = (doubled ? 1 : 0) + (saveAtCap ? 1 : 0);
    // Lines pay their owner, whoever moved: columns player 1, rows player 2, pillars the bank. If
    // player 1 completes a row with a double, player 2 gains 6 and player 1 gains 1.
    const int expected1 = b.scores(1) + 6 * columns + (mover == 1 ? own : 0);
    const int expected2 = b.scores(2) + 6 * rows + (mover == 2 ? own : 0);
    const int expectedBank = b.scores(kBank) + 6 * pillars;
    if (after.scores(1) != expected1 || after.scores(2) != expected2 || after.scores(kBank) != expectedBank) {
        std::ostringstream out;
        out << "scores " << after.scores(1) << "/" << after.scores(2) << "/" << after.scores(kBank)
            << ", expected " << expected1 << "/" << expected2 << "/" << expectedBank;
        return out.str();
    }
    moves_ += 1;
    doubles_ += doubled ? 1 : 0;
    blockedLines_ += rows + columns + pillars;
    // The baseline moves on only after every check has passed, and state and counts move together,
    // since the next call subtracts these counts from its own.
    before_ = after;
    beforeFull_ = {full.rows, full.columns, full.pillars};
    return {};
}

// Call after the last move has gone through check(), which leaves that state in before_. Each
// player gains the other's balances: 18 points and 7 in the opponent's savings square make 25. The
// bank must stay as it was.
std::string MoveChecker::checkTotals(const GameState& finalState) const {
    const int total1 = before_.scores(1) + savingsSum(before_, savingsSquareOf(2));
    const int total2 = before_.scores(2) + savingsSum(before_, savingsSquareOf(1));
    if (finalState.scores(1) != total1 || finalState.scores(2) != total2 ||
        finalState.scores(kBank) != before_.scores(kBank)) {
        std::ostringstream out;
        out << "totals " << finalState.scores(1) << "/" << finalState.scores(2) << "/"
            << finalState.scores(kBank) << ", expected " << total1 << "/" << total2 << "/"
            << before_.scores(kBank);
        return out.str();
    }
    return {};
}

}  // namespace vexa::testing
