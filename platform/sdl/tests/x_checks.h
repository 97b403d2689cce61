// SPDX-License-Identifier: GPL-2.0-or-later
// X calls the desktop tests need beyond screenshots: the mouse pointer's
// image, a window laid over another one and the focus taken away (apart from the test code, so
// Xlib's macros stay out of it).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

// One area that X Damage reported drawn in a top-level window, read back
// from the screen as soon as the report came: when (the server's clock, in
// milliseconds), where in the window, and what it showed.
struct Drawing {
    unsigned long window = 0;
    long long serverMs = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // 0xRRGGBB, row-major; empty when the area could not be read (off the
    // screen, or the window already gone).
    std::vector<std::uint32_t> pixels;

    bool read() const { return !pixels.empty(); }
    // Whether any pixel read is not black.
    bool lit() const;
};

// Records what is drawn in every top-level window made from its
// construction on (X Damage), on a connection and thread of its own, so
// that each area is read back at once rather than polled for. Meant for the
// first drawings of a program: it keeps the first `keep` areas only.
class DrawingLog {
public:
    explicit DrawingLog(const std::string& display, std::size_t keep = 400);
    ~DrawingLog();
    DrawingLog(const DrawingLog&) = delete;
    DrawingLog& operator=(const DrawingLog&) = delete;

    // False when the server has no Damage extension or cannot be reached.
    bool ok() const { return watch_ != nullptr; }
    // The server's clock now, in the drawings' milliseconds.
    long long serverNow();
    // The areas drawn so far.
    std::vector<Drawing> drawings();
    // Whether the window's record began before it could be seen (a loaded
    // machine may start it late, and miss what was drawn first).
    bool recordedFromTheStart(unsigned long window);

private:
    void run();

    void* watch_ = nullptr;    // Display*: the reporting thread's
    void* control_ = nullptr;  // Display*: serverNow()'s
    unsigned long clockWindow_ = 0;
    int damageEvent_ = 0;
    std::size_t keep_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<Drawing> drawings_;
    std::vector<unsigned long> late_;
    std::thread thread_;
};

// What a program's window showed first, from the drawings in it (in any of
// `windows`: SDL may make a program's window anew).
struct FirstPicture {
    // Milliseconds from `startMs` to the first drawing in the window and to
    // the first with anything not black; none when nothing was drawn.
    std::optional<double> firstDrawnMs;
    std::optional<double> pictureMs;
    // Drawings in the window, read back all black, before the picture.
    int blackBefore = 0;
};
FirstPicture firstPicture(const std::vector<Drawing>& drawings, const std::vector<unsigned long>& windows,
                          long long startMs);

}  // namespace vexa::xtest
