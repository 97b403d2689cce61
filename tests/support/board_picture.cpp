// SPDX-License-Identifier: GPL-2.0-or-later
// The expected board picture, drawn without the game's drawing code.
#include "tests/support/board_picture.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <vector>

#include "platform/font.h"
#include "screen/board.h"

namespace vexa::testing {

namespace {

// The two checks split the screen here: 19 * 16 = 304, so the board covers pixel rows 0 to 303 and
// the panel 304 to 479.
constexpr int kBoardHeight = 19 * 16;  // text rows 1-19

// A 640 by 480 screen with one colour number per byte, all 0 at first. Later drawing overwrites
// earlier drawing, so the order of calls decides what a shared pixel shows.
struct Picture {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(640 * 480, 0);

    std::uint8_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y * 640 + x)]; }

    // Text rows and columns count from 1, so row 2, column 3 starts at pixel (16, 16). Each
    // character has 16 bytes in the font, one per pixel row, with the highest bit leftmost. Clear
    // bits write 0, so the whole 8 by 16 cell is replaced, grid lines included.
    void glyph(int row, int column, unsigned char ch, int colour) {
        const int x0 = (column - 1) * 8;
        const int y0 = (row - 1) * 16;
        for (int y = 0; y < 16; ++y) {
            const int bits = kGlyphs8x16[static_cast<std::size_t>(ch * 16 + y)];
            for (int x = 0; x < 8; ++x) at(x0 + x, y0 + y) = (bits >> (7 - x)) & 1 ? colour : 0;
        }
    }
    void text(int row, int column, std::string_view s, int colour) {
        for (std::size_t i = 0; i < s.size(); ++i) {
            // Without the unsigned cast, characters above 127 could turn negative and index
            // outside the font.
            glyph(row, column + static_cast<int>(i), static_cast<unsigned char>(s[i]), colour);
        }
    }
};

int rowPixel(int originY, int j) { return originY + 16 * j; }

// Scans row by row and reports the first pixel that differs; an empty string means the rows match.
// toY itself is not compared.
std::string firstDifference(const Framebuffer& screen, const Picture& expected, int fromY, int toY) {
    const std::uint8_t* shown = screen.data();
    for (int y = fromY; y < toY; ++y) {
        for (int x = 0; x < 640; ++x) {
            const std::uint8_t want = expected.pixels[static_cast<std::size_t>(y * 640 + x)];
            if (shown[y * 640 + x] != want) {
                std::ostringstream out;
                out << "pixel (" << x << ", " << y << ") is " << screen.pixel(x, y) << ", expected " << int{want};
                return out.str();
            }
        }
    }
    return {};
}

}  // namespace

// From origin 0 the lines fall at 0, 16, 33, 50, 66, 82 and 99, which leaves cell interiors 15 or
// 16 pixels wide.
int gridColumn(int originX, int j) {
    // 16.5 pixels a cell; std::nearbyint rounds a half to the even pixel.
    return static_cast<int>(std::nearbyint(originX + 16.5 * j));
}

// Builds the picture in layers, cells, grid, savings digits, labels and then the mark, because
// each may cover pixels of the one before.
std::string checkBoardPicture(const Framebuffer& screen, const GameState& state, ShownMark mark) {
    Picture expected;
    for (int s = 1; s <= 8; ++s) {
        const SquareGeometry& g = kSquareGeometry[s];
        for (int r = 1; r <= 6; ++r) {
            for (int c = 1; c <= 6; ++c) {
                // In squares 1 to 6 the cell value is itself the colour. Squares 7 and 8 hold
                // balances, so their cells stay 0 here and get digits later.
                const int value = s <= 6 ? state.board(s, r, c) : 0;
                for (int y = rowPixel(g.originY, r - 1) + 1; y < rowPixel(g.originY, r); ++y) {
                    for (int x = gridColumn(g.originX, c - 1) + 1; x < gridColumn(g.originX, c); ++x) {
                        expected.at(x, y) = value;
                    }
                }
            }
        }
        for (int j = 0; j <= 6; ++j) {
            // Both ends are included: six cells span 6 * 16 = 96 pixels down and 6 * 16.5 = 99
            // across.
            for (int y = g.originY; y <= g.originY + 96; ++y) expected.at(gridColumn(g.originX, j), y) = g.gridColour;
            for (int x = g.originX; x <= g.originX + 99; ++x) expected.at(x, rowPixel(g.originY, j)) = g.gridColour;
        }
    }
    // Savings digits: the character cell's last pixel row is the cell's
    // bottom grid line, restored after printing.
    for (int s = 7; s <= 8; ++s) {
        const SquareGeometry& g = kSquareGeometry[s];
        for (int r = 1; r <= 6; ++r) {
            for (int c = 1; c <= 6; ++c) {
                const int balance = state.board(s, r, c);
                // A balance of zero shows an empty cell, not the digit 0.
                if (balance == 0) continue;
                const int row = g.textRow + r - 1;
                const int column = g.textColumn + 2 * (c - 1);
                expected.glyph(row, column, static_cast<unsigned char>('0' + balance), 15);
                for (int x = 0; x < 8; ++x) expected.at((column - 1) * 8 + x, row * 16 - 1) = g.gridColour;
            }
        }
    }
    for (int k = 1; k <= 3; ++k) {
        expected.text(8, 1 + 19 * (k - 1), std::string(1, static_cast<char>('0' + k)), 6);
        // Squares 4 to 6 are labelled below 1 to 3, at the same columns 1, 20 and 39.
        expected.text(19, 1 + 19 * (k - 1), std::string(1, static_cast<char>('3' + k)), 6);
    }
    expected.text(19, 77, "1", 11);
    expected.text(8, 77, "2", 13);
    expected.text(8, 64, "1 2 3 4 5 6", 6);
    for (int k = 1; k <= 6; ++k) expected.text(12 + k, 62, std::string(1, static_cast<char>('0' + k)), 6);
    if (mark.textRow != 0) expected.glyph(mark.textRow, mark.textColumn, mark.character, mark.colour);

    return firstDifference(screen, expected, 0, kBoardHeight);
}

// Everything below the board must be colour 0 except the given texts, so an empty list expects a
// blank panel. Where texts overlap, the later one wins.
std::string checkPanelPicture(const Framebuffer& screen, const std::vector<ShownText>& texts) {
    Picture expected;
    for (const ShownText& t : texts) expected.text(t.textRow, t.textColumn, t.text, t.colour);
    return firstDifference(screen, expected, kBoardHeight, 480);
}

}  // namespace vexa::testing
