// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing the board: grids, labels, cell fills, marks and savings outlines.
#include "screen/board.h"

#include <cmath>

#include "platform/console.h"

namespace vexa {

namespace {

CellLook chosenLook = CellLook::kColours;

// A cross 10 x 9 pixels, two pixels wide, three in from the cell's grid
// lines: it reads at 640 x 480 and leaves the grid whole. Black, never the
// grid's colour, so a later fill of the cell (which stops at the grid's
// colour alone) paints over it.
void crossCell(Console& console, const SquareGeometry& g, int row, int column) {
    // The cell's left and top grid lines, rounded as the grid's are.
    const double left = std::nearbyint(g.originX + (column - 1) * kCellWidth);
    const double top = std::nearbyint(g.originY + (row - 1) * kCellHeight);
    const double l = left + 4, r = left + 12, t = top + 4, b = top + 12;
    for (const double shift : {0.0, 1.0}) {
        console.drawLine(l + shift, t, r + shift, b, 0);
        console.drawLine(r + shift, t, l + shift, b, 0);
    }
}

void drawSquareGrid(Console& console, int square) {
    const SquareGeometry& g = kSquareGeometry[square];
    const double x0 = g.originX;
    const double y0 = g.originY;
    for (int j = 0; j <= kLineCells; ++j) {
        console.drawLine(x0 + j * kCellWidth, y0, x0 + j * kCellWidth, y0 + kLineCells * kCellHeight,
                         g.gridColour);
        console.drawLine(x0, y0 + j * kCellHeight, x0 + kLineCells * kCellWidth, y0 + j * kCellHeight,
                         g.gridColour);
    }
}

void printAt(Console& console, int row, int column, std::string_view text) {
    console.locate(row, column);
    console.printText(text, true);
}

void drawBoardLabels(Console& console) {
    console.setColour(6);
    for (int k = 1; k <= kPlaySquares; ++k) {
        printAt(console, kSquareGeometry[k].textRow + 6, kSquareGeometry[k].textColumn - 2,
                kDigitTexts[k]);
    }
    // The owners of the savings squares, just off their lower-right corners.
    console.setColour(playerColour(1));
    printAt(console, kSquareGeometry[8].textRow + 6, kSquareGeometry[8].textColumn + 13, "1");
    console.setColour(playerColour(2));
    printAt(console, kSquareGeometry[7].textRow + 6, kSquareGeometry[8].textColumn + 13, "2");
    // Square 7 numbers play squares by its columns, square 8 by its rows.
    console.setColour(6);
    printAt(console, 8, 64, "1 2 3 4 5 6");
    for (int k = 1; k <= kPlaySquares; ++k) {
        printAt(console, 12 + k, 62, kDigitTexts[k]);
    }
}

}  // namespace

void useCellLook(CellLook look) { chosenLook = look; }
CellLook cellLook() { return chosenLook; }

void drawBoard(Console& console) {
    for (int square = 1; square <= kSquares; ++square) {
        drawSquareGrid(console, square);
    }
    drawBoardLabels(console);
}

void paintCell(Console& console, int square, int row, int column, std::int16_t value) {
    const SquareGeometry& g = kSquareGeometry[square];
    // The centre of the cell: the fill then stays inside its four grid lines.
    const double x = g.originX + (column - 1) * kCellWidth + 0.5 * kCellWidth;
    const double y = g.originY + (row - 1) * kCellHeight + 0.5 * kCellHeight;
    console.floodFill(x, y, value, g.gridColour);
    if (chosenLook == CellLook::kMarked && value == kBlocked) crossCell(console, g, row, column);
}

void drawMark(Console& console, int square, int row, int column, std::string_view mark) {
    const SquareGeometry& g = kSquareGeometry[square];
    console.locate(g.textRow + (row - 1) * kTextRowStep, g.textColumn + (column - 1) * kTextColumnStep);
    console.printText(mark, true);
}

void redrawCellBorder(Console& console, int square, int row, int column) {
    const SquareGeometry& g = kSquareGeometry[square];
    const double x0 = g.originX + (column - 1) * kCellWidth;
    const double y0 = g.originY + (row - 1) * kCellHeight;
    console.drawBox(x0, y0, x0 + kCellWidth, y0 + kCellHeight, g.gridColour);
}

void showSavingsBalance(Console& console, const CellPosition& cell, int balance) {
    drawMark(console, cell.square, cell.row, cell.column, kDigitTexts[static_cast<std::size_t>(balance)]);
    // The digit's character cell covers part of the cell's bottom grid line.
    redrawCellBorder(console, cell.square, cell.row, cell.column);
}

}  // namespace vexa
