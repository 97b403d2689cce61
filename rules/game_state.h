// SPDX-License-Identifier: GPL-2.0-or-later
// The state of one game: board, line status, scores, turn, dice and walk.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

namespace vexa {

// Cell values of the play squares; each is also the colour its cell is painted.
inline constexpr std::int16_t kFree = 0;
inline constexpr std::int16_t kOccupied = 2;
inline constexpr std::int16_t kBlocked = 12;
// The line status of a blocked line (also what six blocked cells count to).
inline constexpr std::int16_t kBlockedLine = 60;
// A savings balance never rises above this; a save beyond it earns a point.
inline constexpr std::int16_t kSavingsCap = 6;

inline constexpr int kPlaySquares = 6;
inline constexpr int kSquares = 8;
inline constexpr int kLineCells = 6;  // rows, columns and cells per line
inline constexpr int kPlayers = 2;

// Squares 1-6 are play squares, 7 and 8 the savings squares of players 2 and 1.
struct Board {
    std::array<std::int16_t, kSquares * kLineCells * kLineCells> cells{};

    bool operator==(const Board&) const = default;

    std::int16_t& operator()(int square, int row, int column) {
        return cells[index(square, row, column)];
    }
    std::int16_t operator()(int square, int row, int column) const {
        return cells[index(square, row, column)];
    }

    static constexpr std::size_t index(int square, int row, int column) {
        assert(square >= 1 && square <= kSquares);
        assert(row >= 1 && row <= kLineCells);
        assert(column >= 1 && column <= kLineCells);
        return static_cast<std::size_t>(((square - 1) * kLineCells + (row - 1)) * kLineCells +
                                        (column - 1));
    }
};

// Per player, play square and line: greens + 10 x reds at the line's last
// check, or kBlockedLine once the line is blocked. Player 1's lines are
// columns, player 2's rows.
struct LineStatusTable {
    std::array<std::int16_t, kPlayers * kPlaySquares * kLineCells> entries{};

    bool operator==(const LineStatusTable&) const = default;

    std::int16_t& operator()(int player, int square, int line) {
        return entries[index(player, square, line)];
    }
    std::int16_t operator()(int player, int square, int line) const {
        return entries[index(player, square, line)];
    }

    static constexpr std::size_t index(int player, int square, int line) {
        assert(player >= 1 && player <= kPlayers);
        assert(square >= 1 && square <= kPlaySquares);
        assert(line >= 1 && line <= kLineCells);
        return static_cast<std::size_t>(((player - 1) * kPlaySquares + (square - 1)) * kLineCells +
                                        (line - 1));
    }
};

inline constexpr int kBank = 3;

// Score 1 is player 1's, 2 player 2's, 3 the bank's (the third man).
struct ScoreTable {
    std::array<std::int16_t, 3> scores{};

    bool operator==(const ScoreTable&) const = default;

    std::int16_t& operator()(int index) { return scores[slot(index)]; }
    std::int16_t operator()(int index) const { return scores[slot(index)]; }

    static constexpr std::size_t slot(int index) {
        assert(index >= 1 && index <= 3);
        return static_cast<std::size_t>(index - 1);
    }
};

struct GameState {
    Board board;
    LineStatusTable lineStatus;
    ScoreTable scores;
    std::int16_t currentPlayer = 0;
    std::int16_t extraTurn = 0;
    std::int16_t movesLeft = 0;
    std::int16_t firstDie = 0;
    std::int16_t secondDie = 0;
    std::int16_t squareDie = 0;
    std::int16_t lineDie = 0;
    std::int16_t walkRow = 0;
    std::int16_t walkColumn = 0;
    // The key each player confirms his choice with; index 0 is unused.
    std::array<char, kPlayers + 1> confirmKey{};

    bool operator==(const GameState&) const = default;
};

struct CellPosition {
    int square = 0;
    int row = 0;
    int column = 0;

    bool operator==(const CellPosition&) const = default;
};

constexpr int otherPlayer(int player) { return 3 - player; }

constexpr int savingsSquareOf(int player) { return player == 1 ? 8 : 7; }

// Each savings square shows the owner's line direction as lines and the other
// direction as play squares, matching how the player reads his own lines.
constexpr CellPosition savingsCellOf(int player, int square, int line) {
    if (player == 1) {
        return {savingsSquareOf(1), square, line};
    }
    return {savingsSquareOf(2), line, square};
}

// Gives the state its initial values. The board and the line status stay as
// they are: zero at start.
void setUpGame(GameState& state);

// The start of a turn: the move counter drops and, unless the last roll was
// a double, the other player moves. False, with only movesLeft changed, when
// the moves are used up.
bool beginNextTurn(GameState& state);

}  // namespace vexa
