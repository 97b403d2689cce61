// SPDX-License-Identifier: GPL-2.0-or-later
// The pointer's image through the XFIXES extension; a covering window; the focus.
#include "platform/sdl/tests/x_checks.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace vexa::xtest {

std::optional<bool> pointerVisibleAt(const std::string& display, int x, int y) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) return std::nullopt;
    XWarpPointer(connection, None, DefaultRootWindow(connection), 0, 0, 0, 0, x, y);
    XSync(connection, False);
    std::optional<bool> visible;
    if (XFixesCursorImage* image = XFixesGetCursorImage(connection); image != nullptr) {
        visible = false;
        for (int i = 0; i < image->width * image->height; ++i) {
            if ((image->pixels[i] >> 24) != 0) visible = true;
        }
        XFree(image);
    }
    XCloseDisplay(connection);
    return visible;
}

bool coverAndUncover(const std::string& display, int x, int y, int width, int height) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) return false;
    const int screen = DefaultScreen(connection);
    XSetWindowAttributes attributes{};
    // Placed exactly where asked, whatever the window manager would do.
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(connection, screen);
    attributes.event_mask = ExposureMask;
    const Window cover = XCreateWindow(connection, RootWindow(connection, screen), x, y,
                                       static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                       CopyFromParent, InputOutput, CopyFromParent,
                                       CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XMapRaised(connection, cover);
    // Drawn once the server has exposed it.
    XEvent event{};
    XWindowEvent(connection, cover, ExposureMask, &event);
    XSync(connection, False);
    XDestroyWindow(connection, cover);
    XSync(connection, False);
    XCloseDisplay(connection);
    return true;
}

bool focusNowhere(const std::string& display) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) return false;
    XSetInputFocus(connection, None, RevertToNone, CurrentTime);
    XSync(connection, False);
    XCloseDisplay(connection);
    return true;
}

}  // namespace vexa::xtest
