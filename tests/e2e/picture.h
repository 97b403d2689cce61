// SPDX-License-Identifier: GPL-2.0-or-later
// What a player sees: the 640 x 480 picture as colour numbers, and the text
// on it read back through the known glyphs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/framebuffer.h"

namespace vexa::e2e {

class Picture {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    Picture() = default;
    // 640 x 480 colour numbers, row-major.
    explicit Picture(std::vector<std::uint8_t> colours);
    static Picture of(const Framebuffer& screen);

    bool empty() const { return colours_.empty(); }
    int at(int x, int y) const { return colours_[static_cast<std::size_t>(y) * kWidth + x]; }

    // The characters in text row `row` from `column` on (both 1-based),
    // found by matching each 8 x 16 cell's ink (any colour but 0) with the
    // glyphs: a blank cell reads as a space, one that matches no glyph as '?'.
    std::string text(int row, int column, int length) const;
    // The colours of the ink in those cells (empty when there is none).
    std::set<int> ink(int row, int column, int length) const;

    struct Difference {
        std::size_t count = 0;  // pixels that differ
        int x = -1;             // the first of them, in reading order
        int y = -1;
        int mine = -1;
        int theirs = -1;
    };
    // Which pixels differ from `other`, within pixel rows [y0, y1).
    Difference compare(const Picture& other, int y0 = 0, int y1 = kHeight) const;
    bool operator==(const Picture&) const = default;

private:
    std::vector<std::uint8_t> colours_;
};

}  // namespace vexa::e2e
