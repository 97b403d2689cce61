// SPDX-License-Identifier: GPL-2.0-or-later
// The X screen's window manager and size, read with Xlib on SDL's own
// connection.
#include "platform/sdl/x11_screen.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vexa {

namespace {

Display* asDisplay(void* display) { return static_cast<Display*>(display); }

// The window that `owner` names in its _NET_SUPPORTING_WM_CHECK, or 0.
Window supportingWindow(Display* display, Window owner, Atom check) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window found = 0;
    if (XGetWindowProperty(display, owner, check, 0, 1, False, XA_WINDOW, &type, &format, &items, &after,
                           &data) == Success &&
        type == XA_WINDOW && format == 32 && items == 1 && data != nullptr) {
        found = *reinterpret_cast<Window*>(data);
    }
    if (data != nullptr) XFree(data);
    return found;
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

XErrorHandler gOtherErrors = nullptr;

// A request about a window that is gone by the time the server reads it
// (SDL's wake-up message to its event wait, sent on a connection of its own
// as the window closes) is no reason to end the game with status 1, as
// Xlib's own handler would.
int windowGoneIsNoError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || gOtherErrors == nullptr) return 0;
    return gOtherErrors(display, error);
}

}  // namespace

void keepGoingWhenAWindowIsGone() {
    if (XErrorHandler previous = XSetErrorHandler(windowGoneIsNoError); previous != windowGoneIsNoError) {
        gOtherErrors = previous;
    }
}

X11Screen::X11Screen(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    display_ = display;
    root_ = DefaultRootWindow(display);
    window_ = info.info.x11.window;
    // The root window's own configure events tell a new screen size. Added
    // to what SDL asks of the root window, not in place of it.
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, root_, &attributes) != 0) {
        XSelectInput(display, root_, attributes.your_event_mask | StructureNotifyMask);
    }
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool X11Screen::windowManagerRuns() const {
    if (display_ == nullptr) return true;  // elsewhere the system places windows
    Display* display = asDisplay(display_);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    // A window manager that ended leaves its root property behind; the
    // window it names then no longer exists or no longer names itself.
    XSync(display, False);
    auto* const previous = XSetErrorHandler(ignoreErrors);
    const Window named = supportingWindow(display, root_, check);
    const bool runs = named != 0 && supportingWindow(display, named, check) == named;
    XSync(display, False);
    XSetErrorHandler(previous);
    return runs;
}

const void* X11Screen::x11Event(const SDL_Event& event) const {
    if (display_ == nullptr || event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    return &event.syswm.msg->msg.x11.event;
}

std::optional<SDL_Point> X11Screen::resized(const SDL_Event& event) const {
    const auto* x = static_cast<const XEvent*>(x11Event(event));
    if (x == nullptr || x->type != ConfigureNotify || x->xconfigure.window != root_) return std::nullopt;
    return SDL_Point{x->xconfigure.width, x->xconfigure.height};
}

unsigned long X11Screen::nextRequest() const {
    return display_ == nullptr ? 0 : NextRequest(asDisplay(display_));
}

std::optional<SDL_Rect> X11Screen::exposed(const SDL_Event& event, unsigned long drawnFrom) const {
    const auto* x = static_cast<const XEvent*>(x11Event(event));
    if (x == nullptr || x->type != Expose || x->xexpose.window != window_) return std::nullopt;
    // An event's serial is the last request the server had carried out when
    // it made the event; serials wrap, so compare the difference.
    if (static_cast<long>(x->xexpose.serial - drawnFrom) < 0) return std::nullopt;
    return SDL_Rect{x->xexpose.x, x->xexpose.y, x->xexpose.width, x->xexpose.height};
}

}  // namespace vexa
