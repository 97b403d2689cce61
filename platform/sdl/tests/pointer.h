// SPDX-License-Identifier: GPL-2.0-or-later
// The mouse pointer as the X server shows it, for the real-window tests
// (apart, so Xlib's macros stay out of the test code).
#pragma once

#include <optional>
#include <string>

namespace vexa::xtest {

// Moves the pointer to (x, y) on `display` and tells whether it can be seen
// there: false when every pixel of its image is transparent; none when that
// cannot be told.
std::optional<bool> pointerVisibleAt(const std::string& display, int x, int y);

}  // namespace vexa::xtest
