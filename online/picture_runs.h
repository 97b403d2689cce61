// SPDX-License-Identifier: GPL-2.0-or-later
// An area of the picture as it crosses to the other screen, the same as
// the page's: x, y, width, height (16 bits each, big-endian), then the
// area's colour numbers row by row in runs, one byte a run:
// (length - 1) << 4 | colour.
#pragma once

#include <optional>
#include <span>

#include "online/secret.h"
#include "platform/framebuffer.h"

namespace vexa::online {

// The game's own rows: the two bottom rows are each screen's own (who
// plays whom, the link), so no picture reaches them.
inline constexpr int kSharedHeight = 28 * Framebuffer::kCellHeight;

Bytes encodeArea(const Framebuffer& screen, PixelRect area);
// Draws a picture message into `screen`; the area drawn, or none (nothing
// drawn) when it does not fit the screen or its runs do not fill it exactly.
std::optional<PixelRect> drawArea(std::span<const std::uint8_t> picture, Framebuffer& screen);

}  // namespace vexa::online
