// SPDX-License-Identifier: GPL-2.0-or-later
// Where the eight squares stand on the screen, and drawing the board.
#pragma once

#include <array>
#include <string_view>

#include "rules/game_state.h"

namespace vexa {

class Console;

struct SquareGeometry {
    int originX = 0;     // pixel x of the top-left grid corner
    int originY = 0;     // pixel y of the top-left grid corner
    int textRow = 0;     // text row of cell (1, 1)
    int textColumn = 0;  // text column of cell (1, 1)
    int gridColour = 0;  // grid lines, and the border of every fill in the square
};

// Index 1-8; index 0 is unused so squares keep their own numbers.
inline constexpr std::array<SquareGeometry, kSquares + 1> kSquareGeometry{{
    {},
    {10, 15, 2, 3, 15},
    {162, 15, 2, 22, 15},
    {314, 15, 2, 41, 15},
    {10, 191, 13, 3, 15},
    {162, 191, 13, 22, 15},
    {314, 191, 13, 41, 15},
    {498, 15, 2, 64, 5},   // player 2's savings, in the dark shade of his colour
    {498, 191, 13, 64, 3}, // player 1's savings
}};

inline constexpr double kCellWidth = 16.5;
inline constexpr double kCellHeight = 16.0;
inline constexpr int kTextRowStep = 1;
inline constexpr int kTextColumnStep = 2;

constexpr int playerColour(int player) { return player == 1 ? 11 : 13; }

// The texts of the square labels and the savings balances; index 0 unused.
inline constexpr std::array<std::string_view, 7> kDigitTexts{"", "1", "2", "3", "4", "5", "6"};

// How a play cell shows what it holds. As designed, by its fill alone:
// a piece green, a blocked cell light red. Marked, a blocked cell carries
// a black cross over its red too, for players who cannot tell the two
// colours apart; everything else is drawn the same.
enum class CellLook { kColours, kMarked };

// The look every cell painted from now on has. Chosen once by the
// program's assembly before the board is drawn (kColours unless it asks).
void useCellLook(CellLook look);
CellLook cellLook();

// The eight grids and their labels, once, on a cleared screen.
void drawBoard(Console& console);
// Fills a play cell with the colour a board value names (kOccupied green,
// kBlocked red), and with the marked look crosses a blocked one.
void paintCell(Console& console, int square, int row, int column, std::int16_t value);
// Prints a one-character mark at a cell's text position in the current
// colour. Row 7 is the text row under the grid, column 0 two text columns
// left of it.
void drawMark(Console& console, int square, int row, int column, std::string_view mark);
// Restores the outline of a savings cell that a printed digit cut into.
void redrawCellBorder(Console& console, int square, int row, int column);
// A savings cell's balance as its digit, in the colour left current, with
// the outline the digit cuts into drawn again.
void showSavingsBalance(Console& console, const CellPosition& cell, int balance);

}  // namespace vexa
