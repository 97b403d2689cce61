// SPDX-License-Identifier: GPL-2.0-or-later
// The pointer's image through the XFIXES extension; a covering window; the
// focus; what X Damage reports drawn.
#include "platform/sdl/tests/x_checks.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>

#include <algorithm>
#include <cstring>

namespace vexa::xtest {

// Opens a connection of its own for this one call, and gives no value if the display can't be
// opened or the server returns no cursor image.
std::optional<bool> pointerVisibleAt(const std::string& display, int x, int y) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) return std::nullopt;
    // With the root window as destination and no source window, x and y are absolute root
    // coordinates and the move is unconditional.
    XWarpPointer(connection, None, DefaultRootWindow(connection), 0, 0, 0, 0, x, y);
    // XSync waits until the server has handled the move, so the image fetched next belongs to
    // whatever lies under the new position.
    XSync(connection, False);
    std::optional<bool> visible;
    if (XFixesCursorImage* image = XFixesGetCursorImage(connection); image != nullptr) {
        visible = false;
        for (int i = 0; i < image->width * image->height; ++i) {
            // Each pixel is ARGB with alpha in the top byte: 0x80FFFFFF >> 24 gives 0x80, which
            // counts as visible, while 0x00FFFFFF gives 0 and does not.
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
    // Exposure events must be selected before the window is mapped, or the wait below would have
    // nothing to receive.
    attributes.event_mask = ExposureMask;
    const Window cover = XCreateWindow(connection, RootWindow(connection, screen), x, y,
                                       static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                       CopyFromParent, InputOutput, CopyFromParent,
                                       CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XMapRaised(connection, cover);
    // Drawn once the server has exposed it.
    XEvent event{};
    // Blocks without a timeout until the first Expose event for this window arrives.
    XWindowEvent(connection, cover, ExposureMask, &event);
    XSync(connection, False);
    // Removing the cover is what makes the server expose the area beneath; the sync after it
    // ensures this has been processed before the function returns.
    XDestroyWindow(connection, cover);
    XSync(connection, False);
    XCloseDisplay(connection);
    return true;
}

bool focusNowhere(const std::string& display) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) return false;
    // With focus None the server discards key events until some client sets a new focus. The focus
    // is server state, so it outlasts this connection.
    XSetInputFocus(connection, None, RevertToNone, CurrentTime);
    XSync(connection, False);
    XCloseDisplay(connection);
    return true;
}

namespace {

// The class keeps its connections as void* so that its header needs no Xlib include; this restores
// the type.
Display* asDisplay(void* connection) { return static_cast<Display*>(connection); }

// Windows come and go while the log reads them; a vanished one is no error.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool Drawing::lit() const {
    return std::any_of(pixels.begin(), pixels.end(), [](std::uint32_t p) { return p != 0; });
}

DrawingLog::DrawingLog(const std::string& display, std::size_t keep) : keep_(keep) {
    Display* watch = XOpenDisplay(display.c_str());
    // One connection per thread: run() alone reads events from the first, and serverNow() waits on
    // the second, so neither can take the other's events.
    Display* control = XOpenDisplay(display.c_str());
    int error = 0;
    if (watch == nullptr || control == nullptr || !XDamageQueryExtension(watch, &damageEvent_, &error)) {
        if (watch != nullptr) XCloseDisplay(watch);
        if (control != nullptr) XCloseDisplay(control);
        return;
    }
    // Xlib's default handler ends the process on a protocol error. The handler is global to the
    // process, so this replaces it for every connection and stays in place after the log is
    // destroyed.
    XSetErrorHandler(ignoreErrors);
    // Each new top-level window gets a damage record of its own as soon as
    // it is made: before it can be shown, let alone drawn in.
    XSelectInput(watch, DefaultRootWindow(watch), SubstructureNotifyMask);
    // The selection is in force on the server before the constructor returns, so a window created
    // after that is reported.
    XSync(watch, False);
    // A window of its own whose property changes tell the server's time.
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    clockWindow_ = XCreateWindow(control, DefaultRootWindow(control), 0, 0, 1, 1, 0, 0, InputOnly,
                                 CopyFromParent, CWEventMask, &attributes);
    XSync(control, False);
    // Set only once all setup has succeeded, since ok() and the destructor judge by it, and before
    // the thread starts, since run() reads it.
    watch_ = watch;
    control_ = control;
    thread_ = std::thread([this] { run(); });
}

DrawingLog::~DrawingLog() {
    if (watch_ == nullptr) return;
    // run() tests the flag on each pass and sleeps at most 20 ms at a time when idle. The join
    // must come before the connections close, because the thread still uses the first one.
    stop_ = true;
    thread_.join();
    XCloseDisplay(asDisplay(watch_));
    XCloseDisplay(asDisplay(control_));
}

long long DrawingLog::serverNow() {
    if (control_ == nullptr) return 0;
    Display* display = asDisplay(control_);
    const Atom atom = XInternAtom(display, "VEXA_CLOCK", False);
    const unsigned char nothing = 0;
    // Replacing the property with zero bytes still raises a PropertyNotify event, and that event
    // carries the server's timestamp. The value itself is irrelevant.
    XChangeProperty(display, clockWindow_, atom, XA_INTEGER, 8, PropModeReplace, &nothing, 0);
    XEvent event{};
    XWindowEvent(display, clockWindow_, PropertyChangeMask, &event);
    return static_cast<long long>(event.xproperty.time);
}

std::vector<Drawing> DrawingLog::drawings() {
    const std::lock_guard lock(mutex_);
    return drawings_;
}

// Looks only for windows noted as late, so a window the log has never met also gives true.
bool DrawingLog::recordedFromTheStart(unsigned long window) {
    const std::lock_guard lock(mutex_);
    return std::find(late_.begin(), late_.end(), window) == late_.end();
}

void DrawingLog::run() {
    Display* display = asDisplay(watch_);
    const Window root = DefaultRootWindow(display);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    while (!stop_) {
        // XPending sends buffered requests and counts events Xlib has already read. Polling the
        // socket first could sleep while such events sit in the queue.
        if (XPending(display) == 0) {
            pollfd wake{ConnectionNumber(display), POLLIN, 0};
            poll(&wake, 1, 20);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
            // The damage record is made before the map state is asked for. If the window is not
            // yet viewable at that later moment, nothing shown can have preceded the record; if it
            // is, the window is noted as late.
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportRawRectangles);
            // Anything drawn before it could be seen was not drawn.
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display, event.xcreatewindow.window, &attributes) != 0 &&
                attributes.map_state == IsViewable) {
                const std::lock_guard lock(mutex_);
                late_.push_back(event.xcreatewindow.window);
            }
            continue;
        }
        // Extension event numbers are assigned by the server, so the type is compared with the
        // base obtained in the constructor.
        if (event.type != damageEvent_ + XDamageNotify) continue;
        const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
        {
            const std::lock_guard lock(mutex_);
            // Once full, further reports are still taken off the queue but dropped. Only this
            // thread appends, so the size can't grow between this check and the push below.
            if (drawings_.size() >= keep_) continue;
        }
        Drawing drawing;
        drawing.window = notify.drawable;
        drawing.serverMs = static_cast<long long>(notify.timestamp);
        drawing.x = notify.area.x;
        drawing.y = notify.area.y;
        drawing.width = notify.area.width;
        drawing.height = notify.area.height;
        // Only the part on the screen can be read.
        int left = 0;
        int top = 0;
        Window child = 0;
        XTranslateCoordinates(display, notify.drawable, root, 0, 0, &left, &top, &child);
        // Clips the area to the screen in window coordinates. With the window's left edge at -30
        // and an area of x 0, width 100, x0 is 30 and x1 is 100, so 70 columns are read. The
        // drawing keeps its unclipped x, y and size, while pixels holds only the clipped rows.
        const int x0 = std::max(drawing.x, -left);
        const int y0 = std::max(drawing.y, -top);
        const int x1 = std::min(drawing.x + drawing.width, screenWidth - left);
        const int y1 = std::min(drawing.y + drawing.height, screenHeight - top);
        // An empty intersection skips the request, as XGetImage needs a non-empty area; pixels
        // then stays empty and read() is false.
        XImage* image = x1 > x0 && y1 > y0 ? XGetImage(display, notify.drawable, x0, y0, static_cast<unsigned>(x1 - x0),
                                                      static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap)
                                           : nullptr;
        if (image != nullptr) {
            const int w = x1 - x0;
            const int h = y1 - y0;
            drawing.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
            // In this layout a row can be copied as whole 32-bit values; other layouts go through
            // XGetPixel one pixel at a time.
            const bool plain = image->bits_per_pixel == 32 && image->byte_order == LSBFirst;
            for (int y = 0; y < h; ++y) {
                std::uint32_t* out = drawing.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
                if (plain) {
                    // Copied at once, so the next report finds the screen as it was.
                    std::memcpy(out, image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line,
                                static_cast<std::size_t>(w) * 4);
                    // Clears the top byte, which is not colour, so that lit() can compare whole
                    // values with zero.
                    for (int x = 0; x < w; ++x) out[x] &= 0xFFFFFF;
                    continue;
                }
                for (int x = 0; x < w; ++x) out[x] = static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
            }
            XDestroyImage(image);
        }
        // The lock is taken only now, so drawings() never waits for the image to be fetched.
        const std::lock_guard lock(mutex_);
        drawings_.push_back(std::move(drawing));
    }
}

// Relies on the drawings being in the order they were recorded. With startMs 1000, a black drawing
// at 1040 and a lit one at 1055 give firstDrawnMs 40, blackBefore 1 and pictureMs 55.
FirstPicture firstPicture(const std::vector<Drawing>& drawings, const std::vector<unsigned long>& windows,
                          long long startMs) {
    FirstPicture first;
    for (const Drawing& drawing : drawings) {
        // Areas that could not be read are passed over entirely: they count neither as the first
        // drawing nor as black.
        if (std::find(windows.begin(), windows.end(), drawing.window) == windows.end() || !drawing.read()) continue;
        const double at = static_cast<double>(drawing.serverMs - startMs);
        if (!first.firstDrawnMs) first.firstDrawnMs = at;
        if (drawing.lit()) {
            first.pictureMs = at;
            break;
        }
        ++first.blackBefore;
    }
    // If no drawing was lit, pictureMs stays empty and blackBefore counts every readable drawing
    // in these windows.
    return first;
}

}  // namespace vexa::xtest
