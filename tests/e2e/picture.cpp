// SPDX-License-Identifier: GPL-2.0-or-later
// A picture's pixels, the text on them, and how two pictures differ.
#include "tests/e2e/picture.h"

#include <utility>

#include "tests/support/screen_text.h"

namespace vexa::e2e {

// Keeps a picture as one byte per pixel and answers questions about that copy. of() copies 640 *
// 480 = 307200 bytes out of a framebuffer, so later drawing there leaves the picture as it was.
// text(), ink() and compare() read pixels through at(), which takes its coordinates as given, so
// they need a filled picture.
Picture::Picture(std::vector<std::uint8_t> colours) : colours_(std::move(colours)) {}

Picture Picture::of(const Framebuffer& screen) {
    return Picture(std::vector<std::uint8_t>(screen.data(), screen.data() + kWidth * kHeight));
}

std::string Picture::text(int row, int column, int length) const {
    return testing::readText([this](int x, int y) { return at(x, y); }, row, column, length);
}

std::set<int> Picture::ink(int row, int column, int length) const {
    return testing::readInk([this](int x, int y) { return at(x, y); }, row, column, length);
}

Picture::Difference Picture::compare(const Picture& other, int y0, int y1) const {
    Difference difference;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (at(x, y) == other.at(x, y)) continue;
            // The count before the increment is 0 only at the first difference, so position and
            // colours stay those of that pixel while counting goes on. Equal pictures keep the -1
            // values.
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
