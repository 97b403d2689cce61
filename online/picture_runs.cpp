// SPDX-License-Identifier: GPL-2.0-or-later
#include "online/picture_runs.h"

#include <algorithm>

namespace vexa::online {

namespace {

// Packs a rectangle of the screen into bytes and draws such bytes back into a screen. encodeArea
// writes an 8-byte header with put16 and then the runs; drawArea reads that header with get16 and
// checks the area and the runs' total before it draws. The two must change together, as one side's
// output is the other's input.
void put16(Bytes& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

int get16(std::span<const std::uint8_t> in, std::size_t at) { return in[at] << 8 | in[at + 1]; }

}  // namespace

Bytes encodeArea(const Framebuffer& screen, PixelRect area) {
    Bytes out;
    // Only a guess at the size, a byte for every four pixels; the vector grows if the runs are
    // shorter.
    out.reserve(8 + static_cast<std::size_t>(area.width() * area.height()) / 4);
    put16(out, area.x0);
    put16(out, area.y0);
    put16(out, area.width());
    put16(out, area.height());
    // No pixel equals -1, so the first one starts a run, and length 0 keeps an empty run from
    // being written.
    int colour = -1;
    int length = 0;
    for (int y = area.y0; y < area.y1; ++y) {
        const std::uint8_t* row = screen.data() + static_cast<std::size_t>(y) * Framebuffer::kWidth;
        for (int x = area.x0; x < area.x1; ++x) {
            // Four bits hold length - 1, so a run stops at 16: 20 pixels of colour 3 become 0xF3
            // and 0x33. Colours must stay within 0 to 15, or they would run into the length.
            if (row[x] == colour && length < 16) {
                ++length;
                continue;
            }
            if (length > 0) out.push_back(static_cast<std::uint8_t>((length - 1) << 4 | colour));
            colour = row[x];
            length = 1;
        }
    }
    if (length > 0) out.push_back(static_cast<std::uint8_t>((length - 1) << 4 | colour));
    return out;
}

std::optional<PixelRect> drawArea(std::span<const std::uint8_t> picture, Framebuffer& screen) {
    if (picture.size() < 8) return std::nullopt;
    const int x = get16(picture, 0);
    const int y = get16(picture, 2);
    const int w = get16(picture, 4);
    const int h = get16(picture, 6);
    if (w < 1 || h < 1 || x + w > Framebuffer::kWidth || y + h > Framebuffer::kHeight) return std::nullopt;
    // Counted first: a picture that does not fill its area exactly draws nothing.
    long total = 0;
    for (std::size_t i = 8; i < picture.size(); ++i) total += (picture[i] >> 4) + 1;
    if (total != static_cast<long>(w) * h) return std::nullopt;
    long at = 0;
    for (std::size_t i = 8; i < picture.size(); ++i) {
        const int colour = picture[i] & 15;
        for (int left = (picture[i] >> 4) + 1; left > 0;) {
            // A run may go on in the next row of the area.
            const int column = static_cast<int>(at % w);
            const int row = static_cast<int>(at / w);
            // In an area 10 wide, a run of 6 that starts at column 7 draws 3 pixels there and 3 at
            // the start of the next row. drawLine includes both ends, hence the - 1 below.
            const int here = std::min(left, w - column);
            screen.drawLine(x + column, y + row, x + column + here - 1, y + row, colour);
            at += here;
            left -= here;
        }
    }
    return PixelRect{x, y, x + w, y + h};
}

}  // namespace vexa::online
