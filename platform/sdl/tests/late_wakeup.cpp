// SPDX-License-Identifier: GPL-2.0-or-later
// Preloaded into the probe: holds back SDL's wake-up message to its own event
// wait until the window it is addressed to has been destroyed, the order a
// loaded X server may take the two in (they come on separate connections).
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace {

using SendEvent = Status (*)(Display*, Window, Bool, long, XEvent*);
using DestroyWindow = int (*)(Display*, Window);

struct Held {
    bool held = false;
    Display* display = nullptr;
    Window window = 0;
    long mask = 0;
    XEvent event{};
};
Held gHeld;

template <typename F>
F next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool isWakeUp(Display* display, const XEvent& event) {
    if (event.type != ClientMessage || event.xclient.format != 8) return false;
    char* name = XGetAtomName(display, event.xclient.message_type);
    const bool wakeUp = name != nullptr && std::strcmp(name, "_SDL_WAKEUP") == 0;
    if (name != nullptr) XFree(name);
    return wakeUp;
}

}  // namespace

extern "C" Status XSendEvent(Display* display, Window window, Bool propagate, long mask, XEvent* event) {
    static const auto real = next<SendEvent>("XSendEvent");
    if (isWakeUp(display, *event)) {
        // Only the latest matters: the wait it was for has ended by the next.
        gHeld = {true, display, window, mask, *event};
        return 1;
    }
    return real(display, window, propagate, mask, event);
}

extern "C" int XDestroyWindow(Display* display, Window window) {
    static const auto real = next<DestroyWindow>("XDestroyWindow");
    static const auto send = next<SendEvent>("XSendEvent");
    const int result = real(display, window);
    if (gHeld.held && gHeld.window == window) {
        XSync(display, False);  // the window is gone at the server now
        send(gHeld.display, gHeld.window, False, gHeld.mask, &gHeld.event);
        XFlush(gHeld.display);
        gHeld.held = false;
        std::fputs("late wake-up sent after its window was destroyed\n", stderr);
    }
    return result;
}
