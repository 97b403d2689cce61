// SPDX-License-Identifier: GPL-2.0-or-later
// The code-page-437 8 x 16 glyphs, taken from Debian's console-data font at
// build time: 16 bytes per character, one byte per pixel row, bit 7 leftmost.
#pragma once

#include <array>
#include <cstdint>

namespace vexa {

extern const std::array<std::uint8_t, 256 * 16> kGlyphs8x16;

}  // namespace vexa
