// SPDX-License-Identifier: GPL-2.0-or-later
// The 640 x 480 screen of colour numbers with the 80 x 30 text grid over the
// same pixels: cursor, text, lines, boxes and flood fill. Pure code, no I/O;
// it remembers which area changed so a backend presents only that.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vexa {

// A pixel area, half-open: x0 <= x < x1, y0 <= y < y1.
struct PixelRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    bool empty() const { return x0 >= x1 || y0 >= y1; }
    int width() const { return empty() ? 0 : x1 - x0; }
    int height() const { return empty() ? 0 : y1 - y0; }
    bool operator==(const PixelRect&) const = default;
};

// The nearest whole number, a half going to the even one (26.5 -> 26, 59.5 -> 60).
double roundHalfEven(double value);

// The console number format: sign place, digits, one trailing space.
std::string formatNumber(int value);
std::string formatNumber(double value);

class Framebuffer {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;
    static constexpr int kRows = 30;
    static constexpr int kColumns = 80;
    static constexpr int kCellWidth = 8;
    static constexpr int kCellHeight = 16;

    // Black, cursor at row 1, column 1, colour 15; all of it counts as changed.
    Framebuffer();

    // Row-major, one colour number 0-15 per pixel.
    const std::uint8_t* data() const {
        paintText();
        return pixels_.data();
    }
    // The colour at (x, y), or -1 off the screen.
    int pixel(int x, int y) const;

    int cursorRow() const { return row_; }
    // 81 when the row is full.
    int cursorColumn() const { return column_; }
    int colour() const { return colour_; }

    // Every pixel colour 0, cursor at row 1, column 1.
    void clear();
    // Colours above 15 act as 15 (and below 0 as 0).
    void setColour(int colour);
    // Rows outside 1-30 and columns outside 1-80 are moved to the nearest one.
    void locate(int row, int column) {
        row_ = std::clamp(row, 1, kRows);
        column_ = std::clamp(column, 1, kColumns);
    }
    // Bytes are code-page-437 characters.
    void printText(std::string_view text, bool lineEnd) {
        if (text.size() == 1 && column_ <= kColumns) {
            printOne(static_cast<unsigned char>(text[0]), lineEnd);
        } else {
            printRun(text, lineEnd);
        }
    }
    void printNumber(int value, bool lineEnd);
    void printNumber(double value, bool lineEnd);
    // The cursor to column 1 of the next row; on rows 29 and 30 the text
    // scrolls (scrollUp). The rolling dice end a line every frame: no call.
    void lineEnd() {
        column_ = 1;
        if (row_ < kRows - 1) {
            ++row_;
            return;
        }
        scrollUp();
    }
    // The characters printed on text row `row` (1-30) that still stand there,
    // a space where none does: the screen's words, for a screen reader.
    std::string textRow(int row) const;

    void drawLine(double x1, double y1, double x2, double y2);  // current colour
    void drawLine(double x1, double y1, double x2, double y2, int colour);
    void drawBox(double x1, double y1, double x2, double y2, int colour);
    void floodFill(double x, double y, int fillColour, int borderColour);

    // Change tracking: whether anything was drawn since clearChanged(), and
    // a few areas that together cover every changed pixel. Near changes
    // share an area, far ones keep their own, so a backend presents little
    // more than what changed; past kMaxChangedAreas the nearest are merged.
    // A character printed over the same character in the same colour changes
    // no pixel: it counts as drawn (the picture is presented as before) but
    // adds no area.
    static constexpr std::size_t kMaxChangedAreas = 8;
    bool changed() const { return drawn_ || changedCount_ > 0; }
    std::span<const PixelRect> changedAreas() const { return {changed_.data(), changedCount_}; }
    // The union of the changed areas.
    PixelRect changedArea() const;
    void clearChanged() {
        changedCount_ = 0;
        drawn_ = false;
    }
    void markAllChanged() {
        changed_[0] = {0, 0, kWidth, kHeight};
        changedCount_ = 1;
    }

    // Copies the pixels of `area` (and the cursor and colour) from `other`;
    // what a backend keeps as its shown picture.
    void copyArea(const Framebuffer& other, PixelRect area);

private:
    // A character's cell at `cell` (its top left pixel), `ink` its colour in every byte.
    static void paintChar(std::uint8_t* cell, unsigned char ch, std::uint64_t ink);
    // What printRun does with one character that fits on the row, written
    // out (each digit of the rolling dice): no call of its own.
    void printOne(unsigned char ch, bool endLine) {
        const auto ink = static_cast<std::uint16_t>(kPainted | colour_ << 8);
        const std::size_t index = static_cast<std::size_t>(row_ - 1) * kColumns + static_cast<std::size_t>(column_ - 1);
        const std::uint16_t was = cells_[index];
        const auto cell = static_cast<std::uint16_t>(ink | ch);
        if ((was & ~kUnpainted) != cell) {
            if ((was & kUnpainted) == 0) unpainted_[unpaintedCount_++] = static_cast<std::uint16_t>(index);
            cells_[index] = static_cast<std::uint16_t>(cell | kUnpainted);
            const int x0 = (column_ - 1) * kCellWidth, y0 = (row_ - 1) * kCellHeight;
            markChanged({x0, y0, x0 + kCellWidth, y0 + kCellHeight});
        }
        ++column_;
        drawn_ = true;
        if (endLine) lineEnd();
    }
    void printRun(std::string_view text, bool lineEnd);
    // Printed characters reach the pixels when the pixels are next read or
    // drawn on, not as they are printed: a headless run that reads no picture
    // between two prints of the same cells (the rolling dice, blinking texts)
    // paints only what is there when it looks. Pixels and changed areas are
    // what painting at once gives.
    void paintText() const {
        if (unpaintedCount_ > 0) paintUnpainted();
    }
    void paintUnpainted() const;
    void scrollUp();
    void plot(int x, int y, std::uint8_t colour);
    void hLine(int x1, int x2, int y, std::uint8_t colour);
    void vLine(int x, int y1, int y2, std::uint8_t colour);
    void drawRoundedLine(long x1, long y1, long x2, long y2, std::uint8_t colour);
    // Pixels in the area were drawn: what the cells hold there is forgotten.
    void touch(int x0, int y0, int x1, int y1);
    void markChanged(PixelRect area) {
        // The first area is kept as it is (mergeChanged's answer too).
        if (changedCount_ == 0) {
            changed_[0] = area;
            changedCount_ = 1;
            return;
        }
        if (changedCount_ == 1) {
            mergeWithOnly(area);
            return;
        }
        mergeChanged(area);
    }
    // mergeChanged written out for one kept area (a text's cells, the dice's
    // two digits each frame): the same result, without a call. Neither area
    // is empty (nothing empty is marked): areas are plain products.
    void mergeWithOnly(const PixelRect& area) {
        PixelRect& only = changed_[0];
        if (only.x0 <= area.x0 && only.y0 <= area.y0 && area.x1 <= only.x1 && area.y1 <= only.y1) return;
        const PixelRect both{std::min(only.x0, area.x0), std::min(only.y0, area.y0), std::max(only.x1, area.x1),
                             std::max(only.y1, area.y1)};
        const long waste = static_cast<long>(both.x1 - both.x0) * (both.y1 - both.y0) -
                           static_cast<long>(only.x1 - only.x0) * (only.y1 - only.y0) -
                           static_cast<long>(area.x1 - area.x0) * (area.y1 - area.y0);
        const bool overlapping = only.x0 < area.x1 && area.x0 < only.x1 && only.y0 < area.y1 && area.y0 < only.y1;
        if (waste > kMergeSlack && !overlapping) {
            changed_[changedCount_++] = area;
        } else {
            only = both;
        }
    }
    void mergeChanged(PixelRect area);
    // Pixels that presenting two areas as one adds: a few are cheaper than
    // one more update of the window, a screen's worth between two far changes
    // is not.
    static constexpr long kMergeSlack = 1024;
    void forgetCells(int x0, int y0, int x1, int y1);

    // Painted on reading (paintText): mutable for the const readers.
    mutable std::array<std::uint8_t, kWidth * kHeight> pixels_{};
    // Per text cell, what a character left there while no other drawing has
    // touched its pixels since: kPainted | colour << 8 | character, else 0;
    // with kUnpainted while its pixels are still to be painted.
    static constexpr std::uint16_t kPainted = 0x8000;
    static constexpr std::uint16_t kUnpainted = 0x4000;
    mutable std::array<std::uint16_t, kRows * kColumns> cells_{};
    // The cells marked kUnpainted, each once.
    mutable std::array<std::uint16_t, kRows * kColumns> unpainted_{};
    mutable std::size_t unpaintedCount_ = 0;
    bool drawn_ = false;
    int row_ = 1;
    int column_ = 1;
    int colour_ = 15;
    std::array<PixelRect, kMaxChangedAreas> changed_{{{0, 0, kWidth, kHeight}}};
    // The rows whose pixels any drawing or painted character reached since
    // the screen was last all black: what clear() has to blacken (nothing on
    // a fresh screen, nor where text was printed and never painted).
    mutable int dirtyTop_ = kHeight;
    mutable int dirtyBottom_ = 0;
    std::size_t changedCount_ = 1;
};

}  // namespace vexa
