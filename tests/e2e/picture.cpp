// SPDX-License-Identifier: GPL-2.0-or-later
// Reading text back from the picture's pixels.
#include "tests/e2e/picture.h"

#include <utility>

#include "platform/font.h"

namespace vexa::e2e {

Picture::Picture(std::vector<std::uint8_t> colours) : colours_(std::move(colours)) {}

Picture Picture::of(const Framebuffer& screen) {
    return Picture(std::vector<std::uint8_t>(screen.data(), screen.data() + kWidth * kHeight));
}

std::string Picture::text(int row, int column, int length) const {
    std::string text;
    for (int k = 0; k < length; ++k) {
        const int x0 = (column + k - 1) * 8;
        const int y0 = (row - 1) * 16;
        const auto matches = [&](int ch) {
            for (int y = 0; y < 16; ++y) {
                const unsigned bits = kGlyphs8x16[static_cast<std::size_t>(ch * 16 + y)];
                for (int x = 0; x < 8; ++x) {
                    const bool glyphInk = ((bits >> (7 - x)) & 1U) != 0;
                    if (glyphInk != (at(x0 + x, y0 + y) != 0)) return false;
                }
            }
            return true;
        };
        char found = '?';
        if (matches(' ')) {
            found = ' ';
        } else {
            for (int ch = 1; ch < 256; ++ch) {
                if (ch != ' ' && matches(ch)) {
                    found = static_cast<char>(ch);
                    break;
                }
            }
        }
        text += found;
    }
    return text;
}

std::set<int> Picture::ink(int row, int column, int length) const {
    std::set<int> colours;
    for (int y = (row - 1) * 16; y < row * 16; ++y) {
        for (int x = (column - 1) * 8; x < (column - 1 + length) * 8; ++x) {
            if (at(x, y) != 0) colours.insert(at(x, y));
        }
    }
    return colours;
}

Picture::Difference Picture::compare(const Picture& other, int y0, int y1) const {
    Difference difference;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (at(x, y) == other.at(x, y)) continue;
            if (difference.count++ == 0) {
                difference.x = x;
                difference.y = y;
                difference.mine = at(x, y);
                difference.theirs = other.at(x, y);
            }
        }
    }
    return difference;
}

}  // namespace vexa::e2e
