// SPDX-License-Identifier: GPL-2.0-or-later
// The X screen's window manager and size, read with Xlib on SDL's own
// connection.
#include "platform/sdl/x11_screen.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>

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
// The program's window, once X11Screen knows it; kept after, since SDL
// still asks about it as it closes.
std::atomic<unsigned long> gWindow{0};

// A request about a window that is gone by the time the server reads it is
// no reason to end the game with status 1, as Xlib's own handler would:
// SDL's wake-up message to its event wait, sent on a connection of its own
// as the window closes, and whatever the program asks of its window after
// someone else destroyed it (xdotool windowclose), until it hears so.
int windowGoneIsNoError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || gOtherErrors == nullptr) return 0;
    if (error->resourceid != 0 && error->resourceid == gWindow.load()) return 0;
    return gOtherErrors(display, error);
}

// The X server ended or dropped the connection (a desktop session that
// ends): nothing more can be shown. One line instead of Xlib's, at once:
// Xlib ends the process when this returns, and the game cannot go on.
int displayGone(Display*) {
    static constexpr char kLine[] = "vexa: the display went away (its X server ended or closed the connection)\n";
    [[maybe_unused]] const auto written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
    _exit(1);
}

}  // namespace

void keepGoingWhenAWindowIsGone() {
    if (XErrorHandler previous = XSetErrorHandler(windowGoneIsNoError); previous != windowGoneIsNoError) {
        gOtherErrors = previous;
    }
    XSetIOErrorHandler(displayGone);
}

X11Screen::X11Screen(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    display_ = display;
    root_ = DefaultRootWindow(display);
    window_ = info.info.x11.window;
    gWindow = window_;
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

bool X11Screen::startFullScreen() const {
    if (display_ == nullptr) return false;
    Display* display = asDisplay(display_);
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    // The window's first state, which a window manager reads as it takes
    // the window on; added to whatever SDL set there.
    XChangeProperty(display, window_, state, XA_ATOM, 32, PropModeAppend,
                    reinterpret_cast<const unsigned char*>(&fullScreen), 1);
    XFlush(display);
    return true;
}

void X11Screen::endFullScreen() const {
    if (display_ == nullptr) return;
    Display* display = asDisplay(display_);
    // Once shown, a state changes on request to the window manager.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 0;  // _NET_WM_STATE_REMOVE
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
    event.xclient.data.l[3] = 1;  // from an application
    XSendEvent(display, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

void X11Screen::mapSoon() const {
    if (display_ == nullptr) return;
    XMapRaised(asDisplay(display_), window_);
    XFlush(asDisplay(display_));
}

bool X11Screen::mappedOrWait(int ms) const {
    if (display_ == nullptr) return true;
    Display* display = asDisplay(display_);
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window_, &attributes) == 0 || attributes.map_state != IsUnmapped) return true;
    // The round trip read what had come; the window manager's mapping
    // comes as a MapNotify, which wakes this.
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, ms);
    return false;
}

const void* X11Screen::x11Event(const SDL_Event& event) const {
    if (display_ == nullptr || event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    return &event.syswm.msg->msg.x11.event;
}

bool X11Screen::destroyed(const SDL_Event& event) const {
    const auto* x = static_cast<const XEvent*>(x11Event(event));
    return x != nullptr && x->type == DestroyNotify && x->xdestroywindow.window == window_;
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
