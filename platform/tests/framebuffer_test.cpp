// SPDX-License-Identifier: GPL-2.0-or-later
// The screen model: rounding, lines, boxes, flood fill, text cells, the
// cursor with its wrap and scroll rules, the number format, change tracking.
#include "platform/framebuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/font.h"

namespace vexa {
namespace {

constexpr int W = Framebuffer::kWidth;
constexpr int H = Framebuffer::kHeight;

// The x of every pixel of colour `colour` on row y.
std::vector<int> columnsWith(const Framebuffer& fb, int y, int colour) {
    std::vector<int> xs;
    for (int x = 0; x < W; ++x)
        if (fb.pixel(x, y) == colour) xs.push_back(x);
    return xs;
}

int countColour(const Framebuffer& fb, int colour) {
    int n = 0;
    for (int i = 0; i < W * H; ++i) n += fb.data()[i] == colour;
    return n;
}

// The cell (row, column) holds glyph `ch` in `ink` on colour 0.
bool cellShows(const Framebuffer& fb, int row, int column, unsigned char ch, int ink) {
    for (int r = 0; r < 16; ++r) {
        const unsigned bits = kGlyphs8x16[ch * 16u + static_cast<unsigned>(r)];
        for (int c = 0; c < 8; ++c) {
            const int want = (bits & (0x80u >> c)) ? ink : 0;
            if (fb.pixel((column - 1) * 8 + c, (row - 1) * 16 + r) != want) return false;
        }
    }
    return true;
}

Framebuffer blank() {
    Framebuffer fb;
    fb.clearChanged();
    return fb;
}

TEST(Rounding, HalfGoesToTheEvenPixel) {
    const struct {
        double in, out;
    } cases[] = {{26.5, 26},  {59.5, 60},  {18.25, 18}, {0.5, 0},   {1.5, 2},       {2.5, 2},
                 {-0.5, 0},   {-1.5, -2},  {-2.5, -2},  {43.0, 43}, {42.75, 43},    {76.49999, 76},
                 {109.5, 110}, {1e15 + 0.5, 1e15}};
    for (const auto& c : cases) EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
}

TEST(Lines, BoardGridColumnsFromRealCellWidths) {
    // Vertical grid lines x = origin + i * 16.5 for i = 0..6 of two squares.
    const struct {
        double origin;
        std::vector<int> columns;
    } squares[] = {{10, {10, 26, 43, 60, 76, 92, 109}}, {162, {162, 178, 195, 212, 228, 244, 261}}};
    for (const auto& square : squares) {
        Framebuffer fb = blank();
        for (int i = 0; i <= 6; ++i) fb.drawLine(square.origin + i * 16.5, 15, square.origin + i * 16.5, 111, 15);
        EXPECT_EQ(columnsWith(fb, 60, 15), square.columns) << "origin " << square.origin;
        // Both end points are drawn, nothing beyond them.
        EXPECT_EQ(columnsWith(fb, 15, 15), square.columns);
        EXPECT_EQ(columnsWith(fb, 111, 15), square.columns);
        EXPECT_TRUE(columnsWith(fb, 14, 15).empty());
        EXPECT_TRUE(columnsWith(fb, 112, 15).empty());
    }
}

TEST(Lines, HorizontalAndVerticalIncludeBothEndsInEitherDirection) {
    Framebuffer a = blank(), b = blank();
    a.drawLine(5, 7, 20, 7, 3);
    b.drawLine(20, 7, 5, 7, 3);
    a.drawLine(30, 40, 30, 10, 4);
    b.drawLine(30, 10, 30, 40, 4);
    EXPECT_EQ(std::vector<std::uint8_t>(a.data(), a.data() + W * H),
              std::vector<std::uint8_t>(b.data(), b.data() + W * H));
    EXPECT_EQ(countColour(a, 3), 16);
    EXPECT_EQ(countColour(a, 4), 31);
    EXPECT_EQ(a.pixel(5, 7), 3);
    EXPECT_EQ(a.pixel(20, 7), 3);
    EXPECT_EQ(a.pixel(30, 10), 4);
    EXPECT_EQ(a.pixel(30, 40), 4);
}

TEST(Lines, SlantedLineIsConnectedWithOnePixelPerStepOfTheLongAxis) {
    const struct {
        int x1, y1, x2, y2;
    } cases[] = {{0, 0, 10, 3}, {10, 3, 0, 0}, {50, 50, 47, 80}, {100, 10, 60, 30}, {5, 5, 25, 25}};
    for (const auto& c : cases) {
        Framebuffer fb = blank();
        fb.drawLine(c.x1, c.y1, c.x2, c.y2, 9);
        const int steps = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
        EXPECT_EQ(countColour(fb, 9), steps + 1);
        EXPECT_EQ(fb.pixel(c.x1, c.y1), 9);
        EXPECT_EQ(fb.pixel(c.x2, c.y2), 9);
        // Every drawn pixel lies within half a pixel of the ideal line.
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 120; ++x) {
                if (fb.pixel(x, y) != 9) continue;
                const double dx = c.x2 - c.x1, dy = c.y2 - c.y1;
                const double distance = std::fabs(dy * (x - c.x1) - dx * (y - c.y1)) / std::hypot(dx, dy);
                EXPECT_LE(distance, 0.75) << x << "," << y;
            }
    }
}

TEST(Lines, OffScreenPixelsAreSkippedAndTheRestDrawn) {
    Framebuffer fb = blank();
    fb.drawLine(-50, 100, 700, 100, 2);
    fb.drawLine(320, -10, 320, 1000, 2);
    fb.drawLine(-100, -100, 50, 50, 2);        // slanted, enters at the corner
    fb.drawLine(700, 10, 900, 400, 2);         // wholly off: nothing
    fb.drawLine(1e300, 0, -1e300, 0, 2);       // absurd values neither crash nor hang
    fb.drawLine(NAN, 0, 10, 10, 2);            // nor does NaN
    EXPECT_EQ(columnsWith(fb, 100, 2).size(), static_cast<std::size_t>(W));
    int column320 = 0;
    for (int y = 0; y < H; ++y) column320 += fb.pixel(320, y) == 2;
    EXPECT_EQ(column320, H);
    EXPECT_EQ(fb.pixel(0, 0), 2);
    EXPECT_EQ(fb.pixel(50, 50), 2);
    EXPECT_EQ(fb.pixel(639, 10), 0);
}

TEST(Lines, SlantedLineFromFarOffKeepsItsDirection) {
    // The ideal line y = y0 + slope * (x - x0); in each listed column the
    // drawn pixels lie within a pixel of it.
    const struct {
        double x1, y1, x2, y2;
        double x0, y0, slope;
        std::vector<int> columns;
    } cases[] = {
        {0, 0, 100000, 50000, 0, 0, 0.5, {0, 300, 639}},              // the far end beyond every limit
        {-1e6, -1e6, 1e6, 1e6, 0, 0, 1.0, {0, 240, 479}},             // both ends far
        {-70000, 240, 70000, 100, 0, 170, -0.001, {0, 320, 639}},     // nearly level across the screen
        {320, 240, 1e300, 0.25e300, 320, 240, 0.25, {320, 400, 639}}, // huge but finite
        {-INFINITY, -INFINITY, 100, 100, 100, 100, 1.0, {0, 50, 100}},
    };
    for (const auto& c : cases) {
        Framebuffer fb = blank();
        fb.drawLine(c.x1, c.y1, c.x2, c.y2, 5);
        for (const int x : c.columns) {
            std::vector<int> ys;
            for (int y = 0; y < H; ++y)
                if (fb.pixel(x, y) == 5) ys.push_back(y);
            ASSERT_FALSE(ys.empty()) << c.x1 << " to " << c.x2 << ", column " << x;
            for (const int y : ys) EXPECT_NEAR(y, c.y0 + c.slope * (x - c.x0), 1.0) << c.x1 << " to " << c.x2;
        }
    }
}

TEST(Lines, ColourAboveFifteenActsAsFifteen) {
    Framebuffer fb = blank();
    fb.drawLine(0, 0, 9, 0, 20);
    fb.drawBox(0, 5, 9, 9, 255);
    EXPECT_EQ(countColour(fb, 15), 10 + 2 * 10 + 2 * 3);
    fb.setColour(99);
    EXPECT_EQ(fb.colour(), 15);
    fb.drawLine(0, 20, 3, 20);  // no colour: the current one
    EXPECT_EQ(fb.pixel(3, 20), 15);
}

TEST(Boxes, OutlineWithRoundedCornersInAnyCornerOrder) {
    for (const auto& corners : {std::vector<double>{10.5, 20, 26.5, 36}, std::vector<double>{26.5, 36, 10.5, 20}}) {
        Framebuffer fb = blank();
        fb.drawBox(corners[0], corners[1], corners[2], corners[3], 7);
        // 10.5 -> 10 and 26.5 -> 26: a 17 x 17 outline.
        EXPECT_EQ(countColour(fb, 7), 4 * 16);
        for (int i = 10; i <= 26; ++i) {
            EXPECT_EQ(fb.pixel(i, 20), 7);
            EXPECT_EQ(fb.pixel(i, 36), 7);
            EXPECT_EQ(fb.pixel(10, i + 10), 7);
            EXPECT_EQ(fb.pixel(26, i + 10), 7);
        }
        EXPECT_EQ(fb.pixel(18, 28), 0);
    }
}

TEST(FloodFill, FillsInsideAWhiteBoxWithBorderTwentyAndStopsAtTheLines) {
    Framebuffer fb = blank();
    fb.drawBox(10, 15, 26, 31, 15);
    fb.drawBox(26, 15, 43, 31, 15);  // the neighbour cell shares a line
    fb.floodFill(18, 23, 2, 20);
    EXPECT_EQ(countColour(fb, 2), 15 * 15);
    EXPECT_EQ(fb.pixel(11, 16), 2);
    EXPECT_EQ(fb.pixel(25, 30), 2);
    EXPECT_EQ(fb.pixel(10, 23), 15);
    EXPECT_EQ(fb.pixel(30, 23), 0);  // the neighbour stays empty
    EXPECT_EQ(fb.pixel(5, 5), 0);
}

TEST(FloodFill, WalksThroughPixelsThatAlreadyHaveTheFillColour) {
    // A red stripe splits the box but is no border: both halves fill.
    Framebuffer fb = blank();
    fb.drawBox(0, 0, 40, 20, 15);
    fb.drawLine(20, 1, 20, 19, 4);
    fb.floodFill(5, 5, 4, 15);
    EXPECT_EQ(fb.pixel(35, 10), 4);
    EXPECT_EQ(countColour(fb, 4), 39 * 19);
}

TEST(FloodFill, FourConnectedDoesNotLeakThroughADiagonal) {
    Framebuffer fb = blank();
    fb.drawBox(0, 0, 30, 30, 15);
    fb.drawLine(0, 0, 30, 30, 15);  // a staircase of border pixels
    fb.floodFill(20, 5, 6, 15);
    EXPECT_EQ(fb.pixel(28, 1), 6);
    EXPECT_EQ(fb.pixel(5, 20), 0);
    EXPECT_EQ(countColour(fb, 6), 29 * 28 / 2);
}

// The picture after a fill done the plain way: breadth first over every
// pixel, entering all but the border colour.
std::vector<std::uint8_t> referenceFill(const Framebuffer& fb, int sx, int sy, int fill, int border) {
    std::vector<std::uint8_t> want(fb.data(), fb.data() + W * H);
    if (want[static_cast<std::size_t>(sy * W + sx)] == border) return want;
    std::vector<std::uint8_t> seen(W * H);
    std::vector<int> queue{sy * W + sx};
    seen[static_cast<std::size_t>(sy * W + sx)] = 1;
    for (std::size_t q = 0; q < queue.size(); ++q) {
        const int i = queue[q], x = i % W, y = i / W;
        want[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(fill);
        const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& n : next) {
            if (n[0] < 0 || n[0] >= W || n[1] < 0 || n[1] >= H) continue;
            const int j = n[1] * W + n[0];
            if (seen[static_cast<std::size_t>(j)] || fb.data()[j] == border) continue;
            seen[static_cast<std::size_t>(j)] = 1;
            queue.push_back(j);
        }
    }
    return want;
}

TEST(FloodFill, MatchesAPlainPixelByPixelFillOnRandomPictures) {
    std::mt19937 rng(7);
    for (int round = 0; round < 10; ++round) {
        Framebuffer fb = blank();
        for (int i = 0; i < 60; ++i) {
            const double x = rng() % 700 - 30.0, y = rng() % 540 - 30.0;
            const int colour = static_cast<int>(rng() % 4) + 12;  // some border, some fill colour
            if (i % 3 == 0) {
                fb.drawBox(x, y, x + rng() % 200, y + rng() % 150, colour);
            } else {
                fb.drawLine(x, y, rng() % 700 - 30.0, rng() % 540 - 30.0, colour);
            }
        }
        const int sx = static_cast<int>(rng() % W), sy = static_cast<int>(rng() % H);
        const int fill = 13, border = 15;  // fill colour 13 is also drawn: must be walked through

        const std::vector<std::uint8_t> want = referenceFill(fb, sx, sy, fill, border);
        fb.floodFill(sx, sy, fill, border);
        ASSERT_TRUE(std::equal(want.begin(), want.end(), fb.data())) << "round " << round;
    }
}

// Pictures that leave the fill far more runs to come back to than its seed
// stack holds: what it had to drop it must still find and fill.
TEST(FloodFill, CombsWithThousandsOfOpenRunsFillLikeThePlainFill) {
    const struct {
        const char* what;
        int sx, sy;
        int period;     // border teeth every `period` pixels on every other row
        bool shifted;   // the teeth of the next comb row stand between them
    } cases[] = {
        {"teeth in columns", 1, 0, 2, false},
        {"teeth in a checkerboard", 1, 0, 2, true},
        {"wider gaps, started at the bottom", 320, 478, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Framebuffer fb = blank();
        for (int y = 1; y < H; y += 2) {
            const int offset = c.shifted && (y / 2) % 2 == 1 ? 1 : 0;
            for (int x = offset; x < W; x += c.period) fb.drawLine(x, y, x, y, 15);
        }
        fb.drawLine(100, 200, 500, 200, 13);  // fill colour inside: walked through
        const std::vector<std::uint8_t> want = referenceFill(fb, c.sx, c.sy, 4, 15);
        fb.floodFill(c.sx, c.sy, 4, 15);
        EXPECT_TRUE(std::equal(want.begin(), want.end(), fb.data()));
        EXPECT_EQ(fb.changedArea(), (PixelRect{0, 0, W, H}));
    }
}

TEST(FloodFill, NothingWhenStartIsOffScreenOrOnTheBorderColour) {
    Framebuffer fb = blank();
    fb.drawBox(0, 0, 30, 30, 15);
    fb.clearChanged();
    fb.floodFill(0, 10, 4, 15);      // on the border
    fb.floodFill(-1, 10, 4, 15);     // off the left
    fb.floodFill(640, 10, 4, 15);    // off the right
    fb.floodFill(639.5, 10, 4, 15);  // rounds to 640: off
    fb.floodFill(10, 480, 4, 15);
    fb.floodFill(NAN, 10, 4, 15);
    EXPECT_EQ(countColour(fb, 4), 0);
    EXPECT_FALSE(fb.changed());
}

TEST(FloodFill, WholeScreenWithoutABorderFillsEveryPixel) {
    Framebuffer fb = blank();
    fb.printText("abc", false);  // other colours do not stop it
    fb.floodFill(320, 240, 9, 1);
    EXPECT_EQ(countColour(fb, 9), W * H);
    EXPECT_EQ(fb.changedArea(), (PixelRect{0, 0, W, H}));
}

TEST(Text, CharacterPaintsItsWholeCellOverGridLinesAndFill) {
    Framebuffer fb = blank();
    fb.floodFill(0, 0, 2, 15);            // green everywhere
    fb.drawLine(0, 40, 639, 40, 15);      // a grid line through text row 3
    fb.setColour(14);
    fb.locate(3, 5);
    fb.printText("A", false);
    EXPECT_TRUE(cellShows(fb, 3, 5, 'A', 14));
    // The line survives outside the cell, the fill around it.
    EXPECT_EQ(fb.pixel(31, 40), 15);
    EXPECT_EQ(fb.pixel(40, 40), 15);
    EXPECT_EQ(fb.pixel(31, 33), 2);
    EXPECT_EQ(fb.pixel(36, 31), 2);
    EXPECT_EQ(fb.pixel(36, 48), 2);
    EXPECT_EQ(fb.cursorRow(), 3);
    EXPECT_EQ(fb.cursorColumn(), 6);
}

TEST(Text, FontIsCodePage437WithTheUpArrowAt24) {
    // The arrow's head is at the top, its stem below; a shifted table (wrong
    // header size when embedding) would fail these.
    EXPECT_EQ(kGlyphs8x16[24 * 16 + 2], 0x18);
    EXPECT_EQ(kGlyphs8x16[24 * 16 + 4], 0x7E);
    EXPECT_EQ(kGlyphs8x16[24 * 16 + 10], 0x18);
    for (int r = 0; r < 16; ++r) EXPECT_EQ(kGlyphs8x16[32 * 16 + r], 0) << "space row " << r;
    Framebuffer fb = blank();
    fb.printText(std::string("\x18\xDB", 2), false);  // high bytes are characters too
    EXPECT_TRUE(cellShows(fb, 1, 1, 24, 15));
    EXPECT_TRUE(cellShows(fb, 1, 2, 0xDB, 15));
    EXPECT_EQ(fb.pixel(12, 8), 15);  // 219 is the full block
}

TEST(Text, Column81WrapsTheNextCharacterToColumnOneOfTheNextRow) {
    Framebuffer fb = blank();
    fb.locate(5, 79);
    fb.printText("ab", false);
    EXPECT_EQ(fb.cursorRow(), 5);
    EXPECT_EQ(fb.cursorColumn(), 81);  // the row is full, no move yet
    fb.printText("c", false);
    EXPECT_TRUE(cellShows(fb, 5, 80, 'b', 15));
    EXPECT_TRUE(cellShows(fb, 6, 1, 'c', 15));
    EXPECT_EQ(fb.cursorRow(), 6);
    EXPECT_EQ(fb.cursorColumn(), 2);

    // A line end from a full row goes to the next row, not one further.
    fb.locate(10, 80);
    fb.printText("x", true);
    EXPECT_EQ(fb.cursorRow(), 11);
    EXPECT_EQ(fb.cursorColumn(), 1);
}

TEST(Text, LineEndMovesTheCursorAndPaintsNothing) {
    Framebuffer fb = blank();
    fb.locate(22, 40);
    fb.printText("right", false);
    fb.locate(22, 1);
    fb.printText("left", true);
    EXPECT_TRUE(cellShows(fb, 22, 40, 'r', 15));
    EXPECT_EQ(fb.cursorRow(), 23);
    EXPECT_EQ(fb.cursorColumn(), 1);
}

TEST(Text, LineEndOnRow28MovesNoPixel) {
    Framebuffer fb = blank();
    fb.locate(1, 1);
    fb.printText("top", false);
    fb.locate(28, 1);
    fb.printText("row 28", false);
    const std::vector<std::uint8_t> before(fb.data(), fb.data() + W * H);
    fb.printText("", true);
    EXPECT_EQ(std::vector<std::uint8_t>(fb.data(), fb.data() + W * H), before);
    EXPECT_EQ(fb.cursorRow(), 29);
    EXPECT_EQ(fb.cursorColumn(), 1);
}

TEST(Text, LineEndOnRows29And30ScrollsRowsOneTo29) {
    for (const int row : {29, 30}) {
        Framebuffer fb = blank();
        for (int r = 1; r <= 30; ++r) {
            fb.locate(r, r);
            fb.printText(std::string(1, static_cast<char>('A' + (r - 1) % 26)), false);
        }
        fb.clearChanged();
        fb.locate(row, 50);
        fb.printText("", true);
        // Row 2's letter is on row 1 now, row 29's on row 28; row 29 is empty
        // and row 30 untouched.
        EXPECT_TRUE(cellShows(fb, 1, 2, 'B', 15)) << row;
        EXPECT_TRUE(cellShows(fb, 28, 29, static_cast<unsigned char>('A' + 28 % 26), 15)) << row;
        EXPECT_TRUE(cellShows(fb, 30, 30, static_cast<unsigned char>('A' + 29 % 26), 15)) << row;
        for (int y = 28 * 16; y < 29 * 16; ++y) EXPECT_TRUE(columnsWith(fb, y, 15).empty()) << row;
        EXPECT_TRUE(cellShows(fb, 1, 1, ' ', 15));  // row 1's 'A' scrolled away
        EXPECT_EQ(fb.cursorRow(), 29);
        EXPECT_EQ(fb.cursorColumn(), 1);
        EXPECT_EQ(fb.changedArea(), (PixelRect{0, 0, W, 29 * 16}));
    }
}

TEST(Text, WrapOnTheLastRowScrollsLikeALineEnd) {
    Framebuffer fb = blank();
    fb.locate(30, 80);
    fb.printText("yz", false);
    EXPECT_TRUE(cellShows(fb, 30, 80, 'y', 15));
    EXPECT_TRUE(cellShows(fb, 29, 1, 'z', 15));
    EXPECT_EQ(fb.cursorRow(), 29);
    EXPECT_EQ(fb.cursorColumn(), 2);
}

TEST(Text, ClearAndLocate) {
    Framebuffer fb = blank();
    fb.printText("hello", false);
    fb.setColour(4);
    fb.clear();
    EXPECT_EQ(countColour(fb, 0), W * H);
    EXPECT_EQ(fb.cursorRow(), 1);
    EXPECT_EQ(fb.cursorColumn(), 1);
    EXPECT_EQ(fb.colour(), 4);  // clearing keeps the colour
    fb.locate(0, 0);
    EXPECT_EQ(fb.cursorRow(), 1);
    EXPECT_EQ(fb.cursorColumn(), 1);
    fb.locate(99, 99);
    EXPECT_EQ(fb.cursorRow(), 30);
    EXPECT_EQ(fb.cursorColumn(), 80);
}

TEST(NumberFormat, WholeNumbersAndReals) {
    const struct {
        int value;
        const char* text;
    } ints[] = {{5, " 5 "}, {-3, "-3 "}, {0, " 0 "}, {100, " 100 "}, {216, " 216 "},
                {32767, " 32767 "}, {-32768, "-32768 "}, {INT32_MIN, "-2147483648 "}};
    for (const auto& c : ints) EXPECT_EQ(formatNumber(c.value), c.text) << c.value;

    const struct {
        double value;
        const char* text;
    } reals[] = {{1.0, " 1 "},           {-3.0, "-3 "},          {1.5, " 1.5 "},
                 {-2.25, "-2.25 "},      {0.5, " .5 "},          {-0.5, "-.5 "},
                 {0.1 + 0.2, " .3 "},    {3.14159265, " 3.141593 "}, {1234567.0, " 1234567 "},
                 {43200.5, " 43200.5 "}, {86399.95, " 86399.95 "}, {12345678.0, " 1.234568E+07 "},
                 {1e7, " 1E+07 "},       {0.00001, " 1E-05 "},   {-0.0, " 0 "},
                 {0.0, " 0 "},           {100.0, " 100 "},
                 // Seven significant digits, the last one rounded.
                 {2.0 / 3.0, " .6666667 "}, {123456.75, " 123456.8 "}, {-9999999.6, "-1E+07 "},
                 {1.5e-10, " 1.5E-10 "}};
    for (const auto& c : reals) EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
}

TEST(NumberFormat, PrintNumberUsesTheFormatAndTheLineEnd) {
    Framebuffer fb = blank();
    fb.locate(24, 10);
    fb.printNumber(-7, false);
    fb.printNumber(2.5, true);
    EXPECT_TRUE(cellShows(fb, 24, 10, '-', 15));
    EXPECT_TRUE(cellShows(fb, 24, 11, '7', 15));
    EXPECT_TRUE(cellShows(fb, 24, 12, ' ', 15));
    EXPECT_TRUE(cellShows(fb, 24, 14, '2', 15));
    EXPECT_TRUE(cellShows(fb, 24, 16, '5', 15));
    EXPECT_EQ(fb.cursorRow(), 25);
    EXPECT_EQ(fb.cursorColumn(), 1);
}

TEST(ChangeTracking, AreaIsTheUnionOfWhatWasDrawn) {
    Framebuffer fb;
    EXPECT_TRUE(fb.changed());  // a fresh screen has never been shown
    fb.clearChanged();
    fb.setColour(3);
    fb.locate(10, 10);
    EXPECT_FALSE(fb.changed());
    fb.printText("a", false);
    EXPECT_EQ(fb.changedArea(), (PixelRect{72, 144, 80, 160}));
    fb.drawLine(100, 5, 100, 9, 1);
    EXPECT_EQ(fb.changedArea(), (PixelRect{72, 5, 101, 160}));
    fb.clearChanged();
    fb.drawLine(-5, 470, 2000, 470, 1);
    EXPECT_EQ(fb.changedArea(), (PixelRect{0, 470, W, 471}));
    fb.clearChanged();
    fb.drawLine(-5, -5, -1, -1, 1);  // nothing on the screen
    EXPECT_FALSE(fb.changed());
    fb.drawBox(0, 0, 30, 30, 15);
    fb.clearChanged();
    fb.floodFill(5, 5, 4, 15);
    EXPECT_EQ(fb.changedArea(), (PixelRect{1, 1, 30, 30}));
}

TEST(ChangeTracking, FarChangesKeepAreasOfTheirOwnAndNearOnesShareOne) {
    struct Case {
        const char* what;
        std::function<void(Framebuffer&)> draw;
        std::vector<PixelRect> areas;
    };
    const std::vector<Case> cases = {
        // The dice far from the choice mark: not the screen between them.
        {"two cells in opposite corners",
         [](Framebuffer& fb) {
             fb.locate(1, 1);
             fb.printText("x", false);
             fb.locate(30, 80);
             fb.printText("y", false);
         },
         {{0, 0, 8, 16}, {632, 464, 640, 480}}},
        {"a word, cell by cell", [](Framebuffer& fb) { fb.locate(28, 20); fb.printText("Druk een toets", false); },
         {{152, 432, 264, 448}}},
        {"a cell drawn twice", [](Framebuffer& fb) { fb.locate(5, 5); fb.printText("a", false); fb.locate(5, 5); fb.printText("b", false); },
         {{32, 64, 40, 80}}},
        {"a line inside a changed area", [](Framebuffer& fb) { fb.drawBox(100, 100, 200, 200, 4); fb.floodFill(150, 150, 2, 4); fb.drawLine(120, 150, 180, 150, 1); },
         {{100, 100, 201, 201}}},
        // Two far areas that a third one joins.
        {"a bridge between two areas",
         [](Framebuffer& fb) {
             fb.drawLine(0, 10, 99, 10, 1);
             fb.drawLine(200, 10, 299, 10, 1);
             fb.drawLine(50, 10, 250, 10, 2);
         },
         {{0, 10, 300, 11}}},
    };
    for (const Case& c : cases) {
        Framebuffer fb = blank();
        c.draw(fb);
        const auto areas = fb.changedAreas();
        EXPECT_EQ(std::vector<PixelRect>(areas.begin(), areas.end()), c.areas) << c.what;
    }
}

TEST(ChangeTracking, TextPrintedOverItselfIsDrawnWithoutAnAreaUntilSomethingElseDrawsThere) {
    struct Case {
        const char* what;
        std::function<void(Framebuffer&)> between;  // after the first print
        std::vector<PixelRect> areas;                // of the second print
    };
    // "ab3" at row 5, column 10; printed again, only what differs is changed.
    const std::vector<Case> cases = {
        {"nothing", [](Framebuffer&) {}, {}},
        {"another colour", [](Framebuffer& fb) { fb.setColour(4); }, {{72, 64, 96, 80}}},
        {"a line through the middle cell", [](Framebuffer& fb) { fb.drawLine(84, 70, 84, 70, 15); }, {{80, 64, 88, 80}}},
        {"the screen filled", [](Framebuffer& fb) { fb.floodFill(72, 64, 2, 1); }, {{72, 64, 96, 80}}},
        {"a box over the last cell", [](Framebuffer& fb) { fb.drawBox(88, 64, 95, 79, 15); }, {{88, 64, 96, 80}}},
        {"the screen cleared", [](Framebuffer& fb) { fb.clear(); }, {{72, 64, 96, 80}}},
        {"another character in the middle cell",
         [](Framebuffer& fb) {
             fb.locate(5, 11);
             fb.printText("x", false);
         },
         {{80, 64, 88, 80}}},
        // Rows 2-29 move up: row 5 now holds what was row 6.
        {"the text scrolled",
         [](Framebuffer& fb) {
             fb.locate(29, 1);
             fb.printText("", true);
         },
         {{72, 64, 96, 80}}},
        {"pixels copied over the first cell",
         [](Framebuffer& fb) {
             Framebuffer other = blank();
             other.setColour(14);
             fb.copyArea(other, {70, 60, 80, 70});
         },
         {{72, 64, 80, 80}}},
    };
    for (const Case& c : cases) {
        Framebuffer fb = blank();
        fb.setColour(14);
        fb.locate(5, 10);
        fb.printText("ab3", false);
        c.between(fb);
        const int colour = fb.colour();
        fb.clearChanged();
        fb.locate(5, 10);
        fb.setColour(colour);
        fb.printText("ab3", false);
        EXPECT_TRUE(fb.changed()) << c.what;  // presented as before
        const auto areas = fb.changedAreas();
        EXPECT_EQ(std::vector<PixelRect>(areas.begin(), areas.end()), c.areas) << c.what;
        // Whatever was skipped, the pixels are the text's.
        Framebuffer fresh = blank();
        fresh.setColour(colour);
        fresh.locate(5, 10);
        fresh.printText("ab3", false);
        for (int y = 64; y < 80; ++y) {
            for (int x = 72; x < 96; ++x) ASSERT_EQ(fb.pixel(x, y), fresh.pixel(x, y)) << c.what << " at " << x << ", " << y;
        }
    }
}

TEST(ChangeTracking, AreasCoverEveryChangedPixelOnceAndStayFew) {
    std::mt19937 random(20261224);
    for (int round = 0; round < 60; ++round) {
        Framebuffer fb = blank();
        fb.drawBox(40, 40, 600, 440, 7);
        const Framebuffer before = fb;
        fb.clearChanged();
        // Text, lines, boxes and fills anywhere, some of them off the screen.
        const int steps = 1 + static_cast<int>(random() % 40);
        for (int step = 0; step < steps; ++step) {
            const auto at = [&](int range) { return static_cast<double>(static_cast<int>(random() % (range + 40)) - 20); };
            switch (random() % 4) {
                case 0:
                    fb.setColour(static_cast<int>(1 + random() % 15));
                    fb.locate(static_cast<int>(1 + random() % 30), static_cast<int>(1 + random() % 80));
                    fb.printText(std::string(1 + random() % 12, 'W'), false);
                    break;
                case 1: fb.drawLine(at(W), at(H), at(W), at(H), static_cast<int>(1 + random() % 15)); break;
                case 2: fb.drawBox(at(W), at(H), at(W), at(H), static_cast<int>(1 + random() % 15)); break;
                default: fb.floodFill(at(W), at(H), static_cast<int>(random() % 16), 7); break;
            }
        }
        ASSERT_LE(fb.changedAreas().size(), Framebuffer::kMaxChangedAreas);
        // How many areas hold each pixel: a changed one needs one, and none
        // is presented twice.
        std::vector<std::uint8_t> holders(static_cast<std::size_t>(W) * H, 0);
        for (const PixelRect& r : fb.changedAreas()) {
            for (int y = r.y0; y < r.y1; ++y)
                for (int x = r.x0; x < r.x1; ++x) ++holders[static_cast<std::size_t>(y) * W + x];
        }
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const int held = holders[static_cast<std::size_t>(y) * W + x];
                ASSERT_LE(held, 1) << "round " << round << ": pixel (" << x << ", " << y << ") in two areas";
                if (fb.pixel(x, y) != before.pixel(x, y)) {
                    ASSERT_EQ(held, 1) << "round " << round << ": pixel (" << x << ", " << y << ") changed outside the areas";
                }
            }
        }
    }
}

// Printed text reaches the pixels when they are read or drawn on: a picture
// read after every step and one read only at the end are the same, with the
// same areas, whatever comes between (lines, boxes and fills over text, text
// over them, scrolling, clearing, copying to and from another picture).
TEST(Text, PaintedWhenReadAsIfPaintedAtOnce) {
    std::mt19937 random(20261226);
    for (int round = 0; round < 150; ++round) {
        Framebuffer eager = blank(), lazy = blank(), other = blank();
        other.locate(3, 5);
        other.printText("elsewhere", false);
        const int steps = 1 + static_cast<int>(random() % 60);
        for (int step = 0; step < steps; ++step) {
            // Mostly in the top left corner, so the steps meet each other's pixels.
            const bool near = random() % 8 != 0;
            const auto at = [&](int range) { return static_cast<double>(random() % (near ? range / 8 : range)); };
            const unsigned kind = random() % 10;
            const int colour = static_cast<int>(random() % 16);
            const int row = static_cast<int>(1 + random() % (near ? 4 : 30)), column = static_cast<int>(1 + random() % (near ? 10 : 80));
            const std::string text(1 + random() % 6, static_cast<char>('A' + random() % 4));
            const bool lineEnd = random() % 3 == 0;
            const double x1 = at(W), y1 = at(H), x2 = at(W), y2 = at(H);
            const bool clear = random() % 16 == 0;
            for (Framebuffer* fb : {&eager, &lazy}) {
                switch (kind) {
                    case 0: case 1: case 2: case 3:
                        fb->setColour(colour);
                        fb->locate(row, column);
                        fb->printText(text, lineEnd);
                        break;
                    case 4: fb->drawLine(x1, y1, x2, y2, colour); break;
                    case 5: fb->drawBox(x1, y1, x2, y2, colour); break;
                    case 6: fb->floodFill(x1, y1, colour, 15); break;
                    case 7: fb->copyArea(other, {static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2)}); break;
                    case 8: other.copyArea(*fb, {0, 0, W / 4, H / 4}); break;
                    default:
                        if (clear) fb->clear();
                        break;
                }
            }
            if (kind == 8) other.printText("x", false);
            (void)eager.data();  // read at once
            // A clear blackens every pixel, whatever was drawn before it.
            if (kind == 9 && clear) {
                ASSERT_EQ(std::count(eager.data(), eager.data() + W * H, 0), W * H);
            }
        }
        SCOPED_TRACE(round);
        ASSERT_TRUE(std::equal(lazy.data(), lazy.data() + W * H, eager.data()));
        ASSERT_EQ(std::vector<PixelRect>(lazy.changedAreas().begin(), lazy.changedAreas().end()),
                  std::vector<PixelRect>(eager.changedAreas().begin(), eager.changedAreas().end()));
    }
}

TEST(ChangeTracking, CopyAreaTakesOnlyThatArea) {
    Framebuffer source = blank(), shown = blank();
    source.drawLine(0, 0, 639, 0, 5);
    source.drawLine(0, 479, 639, 479, 6);
    shown.copyArea(source, {0, 0, 10, 1});
    EXPECT_EQ(countColour(shown, 5), 10);
    EXPECT_EQ(countColour(shown, 6), 0);
    shown.copyArea(source, {-100, -100, 10000, 10000});  // clipped to the screen
    EXPECT_EQ(countColour(shown, 6), W);
}

}  // namespace
}  // namespace vexa
