// SPDX-License-Identifier: GPL-2.0-or-later
// Reading text back from the screen's pixels, as a player reads it.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>

#include "platform/framebuffer.h"

namespace vexa::testing {

// The characters in text row `row` from `column` on, found by matching each
// 8 x 16 cell's ink (any non-zero pixel) against the glyphs; a blank cell
// reads as a space, a cell that matches no glyph as '?'. Only the top
// `pixelRows` rows of each cell are compared: a savings digit's cell ends on
// a grid line.
std::string textAt(const Framebuffer& screen, int row, int column, int length, int pixelRows = 16);
// The colours of all ink in `length` cells from (row, column).
std::set<int> inkColours(const Framebuffer& screen, int row, int column, int length);

// The same readings off any 640 x 480 picture, given its pixels' colours
// (a window's screenshot, say).
using PixelAt = std::function<int(int x, int y)>;
std::string readText(const PixelAt& pixel, int row, int column, int length, int pixelRows = 16);
std::set<int> readInk(const PixelAt& pixel, int row, int column, int length);

// The one colour of the ink in the cells, -1 when they hold no ink and -2
// when the ink has more than one colour.
int inkColour(const Framebuffer& screen, int row, int column, int length = 1, int pixelRows = 16);

// True when no pixel of the 8 x 16 cell is of any colour but 0 and `colour`.
bool cellOnlyInk(const Framebuffer& screen, int row, int column, int colour);

// The colour of every pixel strictly inside the grid lines of a cell of
// square 1-8, or -1 when they differ.
int cellInterior(const Framebuffer& screen, int square, int row, int column);
// True when all four sides of the cell are in its square's grid colour.
bool cellOutlineIntact(const Framebuffer& screen, int square, int row, int column);
// The text position of a cell (row 7 below the grid, column 0 left of it).
std::pair<int, int> cellTextPosition(int square, int row, int column);

}  // namespace vexa::testing
