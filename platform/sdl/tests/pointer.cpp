// SPDX-License-Identifier: GPL-2.0-or-later
// The pointer's image through the XFIXES extension.
#include "platform/sdl/tests/pointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace vexa::xtest {

std::optional<bool> pointerVisibleAt(const std::string& display, int x, int y) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) return std::nullopt;
    // With no source window the move is unconditional, and x and y count from the root window's
    // origin.
    XWarpPointer(connection, None, DefaultRootWindow(connection), 0, 0, 0, 0, x, y);
    XSync(connection, False);
    std::optional<bool> visible;
    if (XFixesCursorImage* image = XFixesGetCursorImage(connection); image != nullptr) {
        // Having an image turns "cannot tell" into false, until a pixel proves otherwise.
        visible = false;
        for (int i = 0; i < image->width * image->height; ++i) {
            // Alpha is in bits 24 to 31: 0x01000000 gives 1 and counts as visible, 0x00FFFFFF
            // gives 0.
            if ((image->pixels[i] >> 24) != 0) visible = true;
        }
        XFree(image);
    }
    XCloseDisplay(connection);
    return visible;
}

}  // namespace vexa::xtest
