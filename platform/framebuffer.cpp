// SPDX-License-Identifier: GPL-2.0-or-later
// The screen model: text grid, number format, lines, boxes and flood fill.
#include "platform/framebuffer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/font.h"

namespace vexa {

namespace {

// Coordinates far off the screen are pulled in to this: it keeps the integer
// maths safe and changes no pixel of a horizontal or vertical line or a box;
// a slanted line is first cut to it along its own direction.
constexpr double kCoordinateLimit = 32768.0;

std::uint8_t drawingColour(int colour) {
    return static_cast<std::uint8_t>(std::clamp(colour, 0, 15));
}

// Rounds a coordinate to a pixel; false for NaN.
bool toPixel(double value, long& out) {
    if (std::isnan(value)) return false;
    out = static_cast<long>(std::clamp(roundHalfEven(value), -kCoordinateLimit, kCoordinateLimit));
    return true;
}

// Cuts a slanted segment to the square of +-kCoordinateLimit; false when
// none of it lies there. The cut points are worked out from the end nearer
// the screen, so a far (even infinite) other end only gives the direction.
bool clipToLimit(double& x1, double& y1, double& x2, double& y2) {
    constexpr double kFar = 1e300;  // differences of two such stay finite
    constexpr double kLimit = kCoordinateLimit;
    for (double* v : {&x1, &y1, &x2, &y2}) *v = std::clamp(*v, -kFar, kFar);
    const bool firstNearer = std::max(std::fabs(x1), std::fabs(y1)) <= std::max(std::fabs(x2), std::fabs(y2));
    const double dx = x2 - x1, dy = y2 - y1;
    // Along the longer axis u, the other one v = v0 + (u - u0) * slope.
    const bool alongX = std::fabs(dx) >= std::fabs(dy);
    double u1 = alongX ? x1 : y1, u2 = alongX ? x2 : y2;
    const double u0 = firstNearer ? u1 : u2;
    const double v0 = alongX ? (firstNearer ? y1 : y2) : (firstNearer ? x1 : x2);
    const double slope = alongX ? dy / dx : dx / dy;
    // Where u is in range and where v is.
    double lo = std::max(std::min(u1, u2), -kLimit);
    double hi = std::min(std::max(u1, u2), kLimit);
    const double atLow = u0 + (-kLimit - v0) / slope, atHigh = u0 + (kLimit - v0) / slope;
    lo = std::max(lo, std::min(atLow, atHigh));
    hi = std::min(hi, std::max(atLow, atHigh));
    if (!(lo <= hi)) return false;
    // Keep the drawing direction.
    if (u1 > u2) std::swap(lo, hi);
    u1 = lo;
    u2 = hi;
    const double w1 = v0 + (u1 - u0) * slope, w2 = v0 + (u2 - u0) * slope;
    x1 = alongX ? u1 : w1;
    y1 = alongX ? w1 : u1;
    x2 = alongX ? u2 : w2;
    y2 = alongX ? w2 : u2;
    return true;
}

}  // namespace

double roundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    const double down = std::floor(value);
    const double diff = value - down;
    if (diff < 0.5) return down;
    if (diff > 0.5) return down + 1.0;
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

std::string formatNumber(int value) {
    const long long v = value;
    std::string text(1, v < 0 ? '-' : ' ');
    text += std::to_string(v < 0 ? -v : v);
    text += ' ';
    return text;
}

std::string formatNumber(double value) {
    if (std::isnan(value)) return " NaN ";
    std::string text(1, std::signbit(value) && value != 0.0 ? '-' : ' ');
    const double magnitude = std::fabs(value);
    if (std::isinf(magnitude)) return text + "Inf ";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.7G", magnitude);
    std::string digits = buffer;
    // %G keeps trailing zeros in the mantissa of an exponent form: drop them.
    const std::size_t e = digits.find('E');
    if (e != std::string::npos) {
        std::string mantissa = digits.substr(0, e);
        if (mantissa.find('.') != std::string::npos) {
            while (mantissa.back() == '0') mantissa.pop_back();
            if (mantissa.back() == '.') mantissa.pop_back();
        }
        digits = mantissa + digits.substr(e);
    }
    // No leading zero before the point: 0.5 prints as .5, as on the PC console.
    if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.') digits.erase(0, 1);
    return text + digits + ' ';
}

Framebuffer::Framebuffer() = default;

int Framebuffer::pixel(int x, int y) const {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return -1;
    paintText();
    return pixels_[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
}

namespace {

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

long areaOf(const PixelRect& r) { return static_cast<long>(r.width()) * r.height(); }

bool contains(const PixelRect& outer, const PixelRect& inner) {
    return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}

bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

}  // namespace

PixelRect Framebuffer::changedArea() const {
    if (changedCount_ == 0) return {};
    PixelRect all = changed_[0];
    for (std::size_t i = 1; i < changedCount_; ++i) all = unite(all, changed_[i]);
    return all;
}

void Framebuffer::forgetCells(int x0, int y0, int x1, int y1) {
    const int c1 = std::min((x1 + kCellWidth - 1) / kCellWidth, kColumns);
    const int r1 = std::min((y1 + kCellHeight - 1) / kCellHeight, kRows);
    for (int r = y0 / kCellHeight; r < r1; ++r) {
        std::uint16_t* row = &cells_[static_cast<std::size_t>(r) * kColumns];
        for (int c = x0 / kCellWidth; c < c1; ++c) row[c] = 0;
    }
}

void Framebuffer::touch(int x0, int y0, int x1, int y1) {
    if (x0 >= x1 || y0 >= y1) return;
    dirtyTop_ = std::min(dirtyTop_, y0);
    dirtyBottom_ = std::max(dirtyBottom_, y1);
    forgetCells(x0, y0, x1, y1);
    markChanged({x0, y0, x1, y1});
}

void Framebuffer::mergeChanged(PixelRect area) {
    // With one kept area, mergeWithOnly gives the same result.
    for (;;) {
        // An area it overlaps, so no pixel is presented twice; else the kept
        // area whose union with this one wastes the fewest pixels.
        std::size_t nearest = changedCount_;
        long cost = 0;
        for (std::size_t i = 0; i < changedCount_; ++i) {
            if (contains(changed_[i], area)) return;
            const long waste = overlap(changed_[i], area)
                                   ? -1
                                   : areaOf(unite(changed_[i], area)) - areaOf(changed_[i]) - areaOf(area);
            if (nearest == changedCount_ || waste < cost) {
                nearest = i;
                cost = waste;
            }
        }
        if (nearest == changedCount_ || (cost > kMergeSlack && changedCount_ < kMaxChangedAreas)) {
            changed_[changedCount_++] = area;
            return;
        }
        // Merged, the area is taken out and goes in again: grown, it may
        // now reach another one.
        area = unite(changed_[nearest], area);
        changed_[nearest] = changed_[--changedCount_];
    }
}

void Framebuffer::clear() {
    const int top = std::max(dirtyTop_, 0), bottom = std::min(dirtyBottom_, kHeight);
    if (top < bottom) {
        std::memset(&pixels_[static_cast<std::size_t>(top) * kWidth], 0, static_cast<std::size_t>(bottom - top) * kWidth);
    }
    dirtyTop_ = kHeight;
    dirtyBottom_ = 0;
    cells_.fill(0);
    unpaintedCount_ = 0;
    row_ = 1;
    column_ = 1;
    markAllChanged();
}

std::string Framebuffer::textRow(int row) const {
    std::string text(kColumns, ' ');
    if (row < 1 || row > kRows) return text;
    for (int c = 0; c < kColumns; ++c) {
        const std::uint16_t cell = cells_[static_cast<std::size_t>(row - 1) * kColumns + static_cast<std::size_t>(c)];
        if ((cell & kPainted) != 0) text[static_cast<std::size_t>(c)] = static_cast<char>(cell & 0xFF);
    }
    return text;
}

void Framebuffer::setColour(int colour) { colour_ = drawingColour(colour); }


namespace {

// For each glyph row byte, its 8 pixels as 0x00/0xFF bytes, leftmost first:
// a cell row is then one AND and one 8-byte store.
constexpr std::array<std::uint64_t, 256> makeRowMasks() {
    std::array<std::uint64_t, 256> masks{};
    for (unsigned bits = 0; bits < 256; ++bits)
        for (unsigned c = 0; c < 8; ++c)
            if (bits & (0x80u >> c)) masks[bits] |= std::uint64_t{0xFF} << (8 * c);
    return masks;
}
constexpr std::array<std::uint64_t, 256> kRowMasks = makeRowMasks();
static_assert(std::endian::native == std::endian::little, "row masks are laid out for little-endian stores");

}  // namespace

void Framebuffer::paintChar(std::uint8_t* cell, unsigned char ch, std::uint64_t ink) {
    // The whole cell: the glyph's pixels in the ink, the rest black. Written
    // out row by row: one load, one AND and one 8-byte store each, with no
    // loop around them (most of what printing a changed character costs).
    const std::uint8_t* glyph = &kGlyphs8x16[static_cast<std::size_t>(ch) * 16];
    const auto row = [&](int r) {
        const std::uint64_t bits = kRowMasks[glyph[r]] & ink;
        std::memcpy(cell + static_cast<std::size_t>(r) * kWidth, &bits, sizeof bits);
    };
    row(0), row(1), row(2), row(3), row(4), row(5), row(6), row(7);
    row(8), row(9), row(10), row(11), row(12), row(13), row(14), row(15);
}

void Framebuffer::paintUnpainted() const {
    for (std::size_t i = 0; i < unpaintedCount_; ++i) {
        const std::size_t index = unpainted_[i];
        const std::uint16_t cell = cells_[index];
        const std::size_t row = index / kColumns, column = index % kColumns;
        const std::uint64_t ink = std::uint64_t{0x0101010101010101} * ((cell >> 8) & 0x0F);
        paintChar(&pixels_[row * kCellHeight * kWidth + column * kCellWidth], static_cast<unsigned char>(cell & 0xFF),
                  ink);
        cells_[index] = static_cast<std::uint16_t>(cell & ~kUnpainted);
        const int top = static_cast<int>(row) * kCellHeight;
        dirtyTop_ = std::min(dirtyTop_, top);
        dirtyBottom_ = std::max(dirtyBottom_, top + kCellHeight);
    }
    unpaintedCount_ = 0;
}

void Framebuffer::scrollUp() {
    // On rows 29 and 30 the text rows 2-29 move up one row and row 29 is
    // cleared; row 30 keeps its pixels and the cursor stays on row 29.
    constexpr std::size_t kTextRow = static_cast<std::size_t>(kWidth) * kCellHeight;
    paintText();
    std::memmove(pixels_.data(), pixels_.data() + kTextRow, kTextRow * (kRows - 2));
    std::memset(pixels_.data() + kTextRow * (kRows - 2), 0, kTextRow);
    touch(0, 0, kWidth, (kRows - 1) * kCellHeight);
    row_ = kRows - 1;
}

void Framebuffer::printRun(std::string_view text, bool endLine) {
    const auto* chars = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t left = text.size();
    const auto ink = static_cast<std::uint16_t>(kPainted | colour_ << 8);
    while (left > 0) {
        // A full row: the character goes to column 1 of the next row first.
        if (column_ > kColumns) lineEnd();
        // What fits on this row. The same character in the same colour over
        // itself leaves every pixel as it is (most of a text printed again
        // each frame is unchanged): drawn, but nothing to paint.
        const int first = column_;
        const int count = static_cast<int>(std::min(left, static_cast<std::size_t>(kColumns - first + 1)));
        // Cell i of this stretch is column first + i; each run of changed
        // cells is one changed area, marked in order.
        const std::size_t firstCell = static_cast<std::size_t>(row_ - 1) * kColumns + static_cast<std::size_t>(first - 1);
        std::uint16_t* const cells = &cells_[firstCell];
        const auto same = [&](int i) { return (cells[i] & ~kUnpainted) == (ink | chars[i]); };
        // Four cells at a time while they stay the same: the characters
        // spread to 16-bit lanes beside the ink, against the cells.
        const auto sameFour = [&](int i) {
            std::uint32_t four;
            std::memcpy(&four, chars + i, sizeof four);
            std::uint64_t spread = four;
            spread = (spread | spread << 16) & 0x0000FFFF0000FFFF;
            spread = (spread | spread << 8) & 0x00FF00FF00FF00FF;
            std::uint64_t have;
            std::memcpy(&have, cells + i, sizeof have);
            constexpr std::uint64_t kLanes = 0x0001000100010001;
            return (have & ~(kLanes * kUnpainted)) == (spread | kLanes * ink);
        };
        int i = 0;
        for (;;) {
            while (i + 4 <= count && sameFour(i)) i += 4;
            while (i < count && same(i)) ++i;
            if (i == count) break;
            const int runStart = i;
            do {
                if ((cells[i] & kUnpainted) == 0) {
                    unpainted_[unpaintedCount_++] = static_cast<std::uint16_t>(firstCell + static_cast<std::size_t>(i));
                }
                cells[i] = static_cast<std::uint16_t>(ink | chars[i] | kUnpainted);
            } while (++i < count && !same(i));
            const int y0 = (row_ - 1) * kCellHeight;
            markChanged({(first + runStart - 1) * kCellWidth, y0, (first + i - 1) * kCellWidth, y0 + kCellHeight});
        }
        chars += count;
        left -= static_cast<std::size_t>(count);
        column_ = first + count;
        drawn_ = true;
    }
    if (endLine) lineEnd();
}

void Framebuffer::printNumber(int value, bool endLine) {
    // formatNumber's text, made on the stack: the dice line prints two
    // numbers every display frame.
    char text[16];
    char* end = text + sizeof text;
    char* p = end;
    *--p = ' ';
    long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    *--p = value < 0 ? '-' : ' ';
    printText(std::string_view(p, static_cast<std::size_t>(end - p)), endLine);
}

void Framebuffer::printNumber(double value, bool endLine) { printText(formatNumber(value), endLine); }

void Framebuffer::plot(int x, int y, std::uint8_t colour) {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return;
    pixels_[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] = colour;
    touch(x, y, x + 1, y + 1);
}

void Framebuffer::hLine(int x1, int x2, int y, std::uint8_t colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y < 0 || y >= kHeight) return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, kWidth - 1);
    if (x1 > x2) return;
    std::memset(&pixels_[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x1)], colour,
                static_cast<std::size_t>(x2 - x1 + 1));
    touch(x1, y, x2 + 1, y + 1);
}

void Framebuffer::vLine(int x, int y1, int y2, std::uint8_t colour) {
    if (y1 > y2) std::swap(y1, y2);
    if (x < 0 || x >= kWidth) return;
    y1 = std::max(y1, 0);
    y2 = std::min(y2, kHeight - 1);
    if (y1 > y2) return;
    for (int y = y1; y <= y2; ++y) pixels_[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] = colour;
    touch(x, y1, x + 1, y2 + 1);
}

void Framebuffer::drawRoundedLine(long x1, long y1, long x2, long y2, std::uint8_t colour) {
    if (y1 == y2) {
        hLine(static_cast<int>(x1), static_cast<int>(x2), static_cast<int>(y1), colour);
        return;
    }
    if (x1 == x2) {
        vLine(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(y2), colour);
        return;
    }
    // Bresenham from the first end point to the second, both drawn.
    const long dx = std::labs(x2 - x1);
    const long dy = -std::labs(y2 - y1);
    const long sx = x1 < x2 ? 1 : -1;
    const long sy = y1 < y2 ? 1 : -1;
    long error = dx + dy;
    long x = x1;
    long y = y1;
    for (;;) {
        plot(static_cast<int>(x), static_cast<int>(y), colour);
        if (x == x2 && y == y2) break;
        const long twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

void Framebuffer::drawLine(double x1, double y1, double x2, double y2) { drawLine(x1, y1, x2, y2, colour_); }

void Framebuffer::drawLine(double x1, double y1, double x2, double y2, int colour) {
    paintText();
    long ax, ay, bx, by;
    if (!toPixel(x1, ax) || !toPixel(y1, ay) || !toPixel(x2, bx) || !toPixel(y2, by)) return;
    // Pulling the end points of a slanted line in one by one would bend it:
    // cut it to the coordinate range along its own direction instead.
    const bool far = std::max({std::fabs(x1), std::fabs(y1), std::fabs(x2), std::fabs(y2)}) > kCoordinateLimit;
    if (far && ax != bx && ay != by) {
        if (!clipToLimit(x1, y1, x2, y2)) return;
        toPixel(x1, ax);
        toPixel(y1, ay);
        toPixel(x2, bx);
        toPixel(y2, by);
    }
    drawRoundedLine(ax, ay, bx, by, drawingColour(colour));
}

void Framebuffer::drawBox(double x1, double y1, double x2, double y2, int colour) {
    paintText();
    long ax, ay, bx, by;
    if (!toPixel(x1, ax) || !toPixel(y1, ay) || !toPixel(x2, bx) || !toPixel(y2, by)) return;
    const std::uint8_t c = drawingColour(colour);
    drawRoundedLine(ax, ay, bx, ay, c);
    drawRoundedLine(ax, by, bx, by, c);
    drawRoundedLine(ax, ay, ax, by, c);
    drawRoundedLine(bx, ay, bx, by, c);
}

void Framebuffer::floodFill(double x, double y, int fillColour, int borderColour) {
    paintText();
    long sx, sy;
    if (!toPixel(x, sx) || !toPixel(y, sy)) return;
    if (sx < 0 || sx >= kWidth || sy < 0 || sy >= kHeight) return;
    const std::uint8_t fill = drawingColour(fillColour);
    const std::uint8_t border = drawingColour(borderColour);
    const auto start = static_cast<std::size_t>(sy) * kWidth + static_cast<std::size_t>(sx);
    if (pixels_[start] == border) return;

    // Reachability is decided by the border colour alone, so pixels that
    // already have the fill colour are walked through too: a pixel reached
    // carries kReached, a bit no colour uses, until the fill is done. A span
    // fill: each seed grows to its whole run on its row, then seeds the runs
    // above and below. Seeds wait in a small fixed stack and nothing is
    // allocated; a seed that finds it full is dropped, and a sweep over the
    // filled area finds it again as an open pixel above or below a reached one.
    constexpr std::uint8_t kReached = 0x80;
    constexpr std::size_t kSeedCapacity = 512;
    std::array<std::uint32_t, kSeedCapacity> seeds;
    std::size_t top = 0;
    bool dropped = false;
    auto open = [&](std::size_t index) { return (pixels_[index] & kReached) == 0 && pixels_[index] != border; };
    // Eight pixels at a time: the top bit of each byte that is not open
    // (reached, or the border colour).
    constexpr std::uint64_t kHigh = 0x8080808080808080, kLow = 0x7F7F7F7F7F7F7F7F;
    const std::uint64_t borderBytes = std::uint64_t{0x0101010101010101} * border;
    auto closedAt = [&](std::size_t index) {
        std::uint64_t word;
        std::memcpy(&word, &pixels_[index], sizeof word);
        const std::uint64_t same = word ^ borderBytes;
        return (word & kHigh) | ~(((same & kLow) + kLow) | same | kLow);
    };
    auto push = [&](std::size_t index) {
        if (top == kSeedCapacity) {
            dropped = true;
            return;
        }
        seeds[top++] = static_cast<std::uint32_t>(index);
    };
    // Seeds the first pixel of every open run in [left, right] of the row.
    auto seedRow = [&](int row, int left, int right) {
        const std::size_t base = static_cast<std::size_t>(row) * kWidth;
        std::size_t i = base + static_cast<std::size_t>(left);
        const std::size_t end = base + static_cast<std::size_t>(right) + 1;
        bool inRun = false;
        for (; i + 8 <= end; i += 8) {
            const std::uint64_t opened = ~closedAt(i) & kHigh;
            std::uint64_t starts = opened & ~((opened << 8) | (inRun ? 0x80u : 0u));
            while (starts != 0) {
                push(i + static_cast<std::size_t>(std::countr_zero(starts) / 8));
                starts &= starts - 1;
            }
            inRun = (opened >> 63) != 0;
        }
        if (i < end && i + 8 <= pixels_.size()) {
            // The rest, fewer than eight, from one word.
            const std::uint64_t opened = ~closedAt(i) & kHigh & (~std::uint64_t{0} >> (64 - 8 * (end - i)));
            std::uint64_t starts = opened & ~((opened << 8) | (inRun ? 0x80u : 0u));
            while (starts != 0) {
                push(i + static_cast<std::size_t>(std::countr_zero(starts) / 8));
                starts &= starts - 1;
            }
            return;
        }
        for (; i < end; ++i) {
            const bool o = open(i);
            if (o && !inRun) push(i);
            inRun = o;
        }
    };

    int minX = static_cast<int>(sx), maxX = minX, minY = static_cast<int>(sy), maxY = minY;
    push(start);
    const std::uint8_t reachedFill = fill | kReached;
    // A cell's row is 8 to 16 pixels: two overlapping 8-byte stores rather
    // than a call of memset.
    const std::uint64_t reachedBytes = std::uint64_t{0x0101010101010101} * reachedFill;
    auto fillSpan = [&](std::uint8_t* p, std::size_t n) {
        if (n < 8 || n > 16) {
            std::memset(p, reachedFill, n);
            return;
        }
        std::memcpy(p, &reachedBytes, sizeof reachedBytes);
        std::memcpy(p + n - 8, &reachedBytes, sizeof reachedBytes);
    };
    for (;;) {
        while (top > 0) {
            const std::size_t seed = seeds[--top];
            if (!open(seed)) continue;
            const int row = static_cast<int>(seed / kWidth);
            const std::size_t base = static_cast<std::size_t>(row) * kWidth;
            int left = static_cast<int>(seed % kWidth), right = left;
            while (left >= 8) {
                const std::uint64_t closed = closedAt(base + static_cast<std::size_t>(left - 8));
                if (closed != 0) {
                    left -= std::countl_zero(closed) / 8;
                    break;
                }
                left -= 8;
            }
            while (left > 0 && open(base + static_cast<std::size_t>(left - 1))) --left;
            while (right + 8 <= kWidth - 1) {
                const std::uint64_t closed = closedAt(base + static_cast<std::size_t>(right + 1));
                if (closed != 0) {
                    right += std::countr_zero(closed) / 8;
                    break;
                }
                right += 8;
            }
            while (right < kWidth - 1 && open(base + static_cast<std::size_t>(right + 1))) ++right;
            fillSpan(&pixels_[base + static_cast<std::size_t>(left)], static_cast<std::size_t>(right - left + 1));
            minX = std::min(minX, left);
            maxX = std::max(maxX, right);
            minY = std::min(minY, row);
            maxY = std::max(maxY, row);
            if (row > 0) seedRow(row - 1, left, right);
            if (row < kHeight - 1) seedRow(row + 1, left, right);
        }
        if (!dropped) break;
        // Runs are filled whole, so what is left open borders the filled
        // area from above or below.
        dropped = false;
        for (int row = minY; row <= maxY; ++row) {
            const std::size_t base = static_cast<std::size_t>(row) * kWidth;
            for (int column = minX; column <= maxX; ++column) {
                const std::size_t i = base + static_cast<std::size_t>(column);
                if ((pixels_[i] & kReached) == 0) continue;
                if (row > 0 && open(i - kWidth)) push(i - kWidth);
                if (row < kHeight - 1 && open(i + kWidth)) push(i + kWidth);
            }
        }
    }
    for (int row = minY; row <= maxY; ++row) {
        std::uint8_t* p = &pixels_[static_cast<std::size_t>(row) * kWidth + static_cast<std::size_t>(minX)];
        std::uint8_t* const rowEnd = p + (maxX - minX + 1);
        const auto clearWord = [](std::uint8_t* at) {
            std::uint64_t word;
            std::memcpy(&word, at, sizeof word);
            word &= kLow;
            std::memcpy(at, &word, sizeof word);
        };
        if (rowEnd - p >= 8) {
            for (; p + 8 <= rowEnd; p += 8) clearWord(p);
            // The last few from one word ending at the row's end (clearing a
            // byte twice leaves it as once).
            if (p < rowEnd) clearWord(rowEnd - 8);
            continue;
        }
        for (; p < rowEnd; ++p) *p = static_cast<std::uint8_t>(*p & ~kReached);
    }
    touch(minX, minY, maxX + 1, maxY + 1);
}

void Framebuffer::copyArea(const Framebuffer& other, PixelRect area) {
    paintText();
    other.paintText();
    area.x0 = std::max(area.x0, 0);
    area.y0 = std::max(area.y0, 0);
    area.x1 = std::min(area.x1, kWidth);
    area.y1 = std::min(area.y1, kHeight);
    if (!area.empty()) {
        // Word by word: the areas are mostly a few cells wide, where a
        // string copy's start-up costs more than the copy.
        const int width = area.width();
        for (int y = area.y0; y < area.y1; ++y) {
            const std::size_t offset = static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(area.x0);
            std::uint8_t* to = &pixels_[offset];
            const std::uint8_t* from = &other.pixels_[offset];
            int x = 0;
            for (; x + 8 <= width; x += 8) {
                std::uint64_t word;
                std::memcpy(&word, from + x, sizeof word);
                std::memcpy(to + x, &word, sizeof word);
            }
            for (; x < width; ++x) to[x] = from[x];
        }
        touch(area.x0, area.y0, area.x1, area.y1);
    }
    row_ = other.row_;
    column_ = other.column_;
    colour_ = other.colour_;
}

}  // namespace vexa
