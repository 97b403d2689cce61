// SPDX-License-Identifier: GPL-2.0-or-later
// X calls the desktop tests need beyond screenshots: the mouse pointer's
// image, a window laid over another one and the focus taken away (apart from the test code, so
// Xlib's macros stay out of it).
#pragma once

#include <optional>
#include <string>

namespace vexa::xtest {

// Moves the pointer to (x, y) on `display` and tells whether it can be seen
// there: false when every pixel of its image is transparent; none when that
// cannot be told.
std::optional<bool> pointerVisibleAt(const std::string& display, int x, int y);

// Lays a white window over the area, waits until it is drawn, and takes it
// away again, so the window under it must draw that part afresh. False
// when it could not be done.
bool coverAndUncover(const std::string& display, int x, int y, int width, int height);

// Takes the keyboard focus from every window (keys then go nowhere), as
// when another program has it. False when it could not be done.
bool focusNowhere(const std::string& display);

}  // namespace vexa::xtest
