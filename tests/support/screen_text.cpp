// SPDX-License-Identifier: GPL-2.0-or-later
// Glyph matching for reading the screen.
#include "tests/support/screen_text.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/font.h"
#include "screen/board.h"

namespace vexa::testing {

namespace {

// The ink of a text cell as glyph bytes: one per pixel row, bit 7 leftmost.
template <typename Pixel>
std::array<std::uint8_t, 16> cellInk(const Pixel& pixel, int row, int column) {
    std::array<std::uint8_t, 16> ink{};
    // Text rows and columns count from 1: row 3, column 5 starts at pixel (32, 32).
    const int x0 = (column - 1) * Framebuffer::kCellWidth;
    const int y0 = (row - 1) * Framebuffer::kCellHeight;
    for (int y = 0; y < Framebuffer::kCellHeight; ++y) {
        int bits = 0;
        for (int x = 0; x < Framebuffer::kCellWidth; ++x) {
            // Each pixel pushes the earlier ones up a bit, so after eight the leftmost is in bit
            // 7: ink in the first two pixels alone gives 11000000.
            bits = (bits << 1) | (pixel(x0 + x, y0 + y) != 0 ? 1 : 0);
        }
        ink[static_cast<std::size_t>(y)] = static_cast<std::uint8_t>(bits);
    }
    return ink;
}

// The font holds 16 bytes per character, so 'A' (65) starts at byte 1040. Rows from pixelRows on
// are ignored, and pixelRows must not exceed 16.
bool glyphMatches(const std::array<std::uint8_t, 16>& ink, int ch, int pixelRows) {
    for (int y = 0; y < pixelRows; ++y) {
        if (kGlyphs8x16[static_cast<std::size_t>(ch * 16 + y)] != ink[static_cast<std::size_t>(y)]) return false;
    }
    return true;
}

}  // namespace

namespace {

// A template, so that textAt can pass a plain lambda and avoid a std::function call for each
// pixel.
template <typename Pixel>
std::string readTextWith(const Pixel& pixel, int row, int column, int length, int pixelRows) {
    std::string text;
    for (int k = 0; k < length; ++k) {
        const auto ink = cellInk(pixel, row, column + k);
        char found = '?';
        // Space first, so blank cells read as spaces and not as character 0.
        if (glyphMatches(ink, ' ', pixelRows)) {
            found = ' ';
        } else {
            // The lowest code wins where glyphs look alike, which fewer pixel rows make more
            // likely.
            for (int ch = 1; ch < 256; ++ch) {
                if (glyphMatches(ink, ch, pixelRows)) {
                    found = static_cast<char>(ch);
                    break;
                }
            }
        }
        text += found;
    }
    return text;
}

}  // namespace

namespace {

// The returned function refers to the screen and must not outlive it.
PixelAt pixelsOf(const Framebuffer& screen) {
    return [&screen](int x, int y) { return screen.pixel(x, y); };
}

}  // namespace

std::string textAt(const Framebuffer& screen, int row, int column, int length, int pixelRows) {
    // The direct indexing below has no bounds check: x = 640 in one pixel row would read the first
    // pixel of the next. Readings that leave the screen therefore go through screen.pixel.
    if (row < 1 || row > Framebuffer::kRows || column < 1 || length < 0 || column + length - 1 > Framebuffer::kColumns) {
        return readText(pixelsOf(screen), row, column, length, pixelRows);
    }
    // All of it on the screen: the pixels straight from the picture, not a
    // call each (the soak reads the totals after every game).
    const std::uint8_t* const pixels = screen.data();
    return readTextWith(
        [pixels](int x, int y) { return pixels[static_cast<std::size_t>(y) * Framebuffer::kWidth + static_cast<std::size_t>(x)]; },
        row, column, length, pixelRows);
}

std::set<int> inkColours(const Framebuffer& screen, int row, int column, int length) {
    return readInk(pixelsOf(screen), row, column, length);
}

// Colour 0 is background and is left out, so blank cells give an empty set. All 16 pixel rows
// count, grid lines included.
std::set<int> readInk(const PixelAt& pixel, int row, int column, int length) {
    std::set<int> colours;
    for (int y = (row - 1) * Framebuffer::kCellHeight; y < row * Framebuffer::kCellHeight; ++y) {
        for (int x = (column - 1) * Framebuffer::kCellWidth; x < (column - 1 + length) * Framebuffer::kCellWidth; ++x) {
            const int p = pixel(x, y);
            if (p != 0) colours.insert(p);
        }
    }
    return colours;
}

std::string readText(const PixelAt& pixel, int row, int column, int length, int pixelRows) {
    return readTextWith(pixel, row, column, length, pixelRows);
}


int inkColour(const Framebuffer& screen, int row, int column, int length, int pixelRows) {
    // -1 stands for no ink yet, and is also the answer if none turns up.
    int colour = -1;
    for (int k = 0; k < length; ++k) {
        const int x0 = (column + k - 1) * Framebuffer::kCellWidth;
        const int y0 = (row - 1) * Framebuffer::kCellHeight;
        for (int y = 0; y < pixelRows; ++y) {
            for (int x = 0; x < Framebuffer::kCellWidth; ++x) {
                const int p = screen.pixel(x0 + x, y0 + y);
                if (p == 0) continue;
                if (colour == -1) colour = p;
                // The first pixel of a second colour settles the answer, so the rest is not read.
                if (p != colour) return -2;
            }
        }
    }
    return colour;
}

// Looks at one whole cell. A blank cell passes, and mixed ink fails because inkColour then gives
// -2, which is no colour.
bool cellOnlyInk(const Framebuffer& screen, int row, int column, int colour) {
    const int ink = inkColour(screen, row, column);
    return ink == -1 || ink == colour;
}

namespace {

struct CellPixels {
    int left, right, top, bottom;  // the grid lines around the cell
};

// Each edge is rounded from the square's origin instead of adding a rounded width, so rounding
// errors do not add up, and a cell's right line is exactly the next cell's left line.
CellPixels cellPixels(int square, int row, int column) {
    const SquareGeometry& g = kSquareGeometry[square];
    return {static_cast<int>(roundHalfEven(g.originX + (column - 1) * kCellWidth)),
            static_cast<int>(roundHalfEven(g.originX + column * kCellWidth)),
            g.originY + (row - 1) * 16, g.originY + row * 16};
}

}  // namespace

int cellInterior(const Framebuffer& screen, int square, int row, int column) {
    const CellPixels p = cellPixels(square, row, column);
    // Every cell lies on the screen: its rows straight from the picture (the
    // soak reads all of them after every game).
    const std::uint8_t* const pixels = screen.data();
    const auto at = [pixels](int x, int y) { return pixels[static_cast<std::size_t>(y) * Framebuffer::kWidth + static_cast<std::size_t>(x)]; };
    // The first interior pixel sets the colour that all the others must match.
    const std::uint8_t colour = at(p.left + 1, p.top + 1);
    // Leaves out both grid lines: with left at 100 and right at 117, the interior is the 16 pixels
    // 101 to 116.
    const int width = p.right - p.left - 1;
    if (width >= 8) {
        // Eight pixels at a time, the last eight of a row overlapping the
        // ones before (an interior is 15 or 16 pixels wide).
        const std::uint64_t colours = std::uint64_t{0x0101010101010101} * colour;
        std::uint64_t other = 0;
        for (int y = p.top + 1; y < p.bottom; ++y) {
            const std::uint8_t* const line = &pixels[static_cast<std::size_t>(y) * Framebuffer::kWidth + static_cast<std::size_t>(p.left + 1)];
            std::uint64_t word;
            for (int x = 0; x + 8 <= width; x += 8) {
                // memcpy because a row's interior may start at an address not aligned for a 64-bit
                // read.
                std::memcpy(&word, line + x, sizeof word);
                other |= word ^ colours;
            }
            // At width 15 the loop reads pixels 0 to 7 and this reads 7 to 14; at width 16 it
            // reads 8 to 15 a second time, which does no harm to an OR.
            std::memcpy(&word, line + width - 8, sizeof word);
            other |= word ^ colours;
        }
        return other == 0 ? colour : -1;
    }
    // Below eight pixels the last word would start before the interior and take in the grid line,
    // so these go one by one.
    unsigned other = 0;  // any pixel of another colour (no branch in the loop)
    for (int y = p.top + 1; y < p.bottom; ++y) {
        for (int x = p.left + 1; x < p.right; ++x) other |= static_cast<unsigned>(at(x, y) ^ colour);
    }
    return other == 0 ? colour : -1;
}

// Both loops include the corners. Neighbouring cells of a square share a line, so damage to it
// shows in both.
bool cellOutlineIntact(const Framebuffer& screen, int square, int row, int column) {
    const CellPixels p = cellPixels(square, row, column);
    const int grid = kSquareGeometry[square].gridColour;
    for (int x = p.left; x <= p.right; ++x) {
        if (screen.pixel(x, p.top) != grid || screen.pixel(x, p.bottom) != grid) return false;
    }
    for (int y = p.top; y <= p.bottom; ++y) {
        if (screen.pixel(p.left, y) != grid || screen.pixel(p.right, y) != grid) return false;
    }
    return true;
}

// A cell is two text columns wide and one text row high. Row 7, column 0 gives textRow + 6 and
// textColumn - 2.
std::pair<int, int> cellTextPosition(int square, int row, int column) {
    const SquareGeometry& g = kSquareGeometry[square];
    return {g.textRow + row - 1, g.textColumn + 2 * (column - 1)};
}

}  // namespace vexa::testing
