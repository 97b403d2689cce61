// SPDX-License-Identifier: GPL-2.0-or-later
// What real-window tests share: a private Xvfb, programs started in it,
// their windows, keys sent with xdotool and screenshots as colour numbers.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vexa::xtest {

using std::chrono::milliseconds;

// Bounds for conditions a test waits for: generous, because a loaded
// two-core machine under the sanitizers is slow; they only matter when
// something is broken.
inline constexpr milliseconds kStartBound{30000};
inline constexpr milliseconds kStepBound{10000};

// A child process; its stdout is read line by line, its stderr collected.
// Killed and reaped when destroyed, if still running.
class Process {
public:
    // `environment` entries ("NAME=value") are added to or replace ours;
    // `unset` names are removed.
    Process(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {},
            const std::vector<std::string>& unset = {});
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    // The next line of stdout (without its newline); none when the time is
    // up or the output ended.
    std::optional<std::string> readLine(milliseconds timeout);
    // Reads lines until one equals `line`; false when the time is up first.
    bool waitForLine(const std::string& line, milliseconds timeout);
    // The exit status, 128 + N for a death by signal N; none if it is still
    // running when the time is up.
    std::optional<int> wait(milliseconds timeout);
    // Whether it ended by a signal rather than by exiting itself (known once
    // wait() has given a status).
    bool killedBySignal() const { return killedBySignal_; }
    bool running();
    void signal(int number);
    // Everything written to stderr so far.
    std::string errorOutput();
    // Every stdout line read so far.
    const std::vector<std::string>& lines() const { return lines_; }

private:
    void drain(int timeoutMs);

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string outBuffer_;
    std::string errBuffer_;
    std::vector<std::string> lines_;
    std::optional<int> status_;
    bool killedBySignal_ = false;
    std::string stateFolder_;   // its own XDG_STATE_HOME, removed with it
    std::string configFolder_;  // its own XDG_CONFIG_HOME, the same
};

// Runs a command to its end (bounded); gives its exit status, none on timeout.
std::optional<int> runCommand(const std::vector<std::string>& argv,
                              const std::vector<std::string>& environment = {},
                              milliseconds timeout = kStepBound);

// 0xRRGGBB pixels, row-major, each channel widened to 8 bits from the
// bits the screen has for it.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    int channelBits[3] = {8, 8, 8};  // red, green, blue

    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // How `rgb` looks on this screen: each channel cut to the screen's bits
    // (as a program that maps colours to the screen cuts them) and widened
    // again as this image is.
    std::uint32_t onScreen(std::uint32_t rgb) const;
};

// The screen an X server gives.
struct ScreenOptions {
    // Bits per pixel of the screen (30, 24, 16, 15, 8).
    int depth = 24;
    // Only the program's own drawing counts as drawn.
    bool blackRoot = false;
    // xrandr can change the screen's size: an Xephyr nested in an Xvfb of its
    // own, since Xvfb keeps the size it starts with.
    bool resizable = false;
};

// An Xvfb of its own, on a free display number, with no server reset
// between clients and no key repeat; stopped when destroyed.
class XServer {
public:
    // None (and `error` set) when Xvfb cannot be started.
    static std::unique_ptr<XServer> start(int width, int height, std::string* error,
                                          bool blackRoot = false);
    static std::unique_ptr<XServer> start(int width, int height, std::string* error, const ScreenOptions& options);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Starts a window manager (openbox) and waits until it runs, for tests
    // of full screen and window switching, which only a window manager
    // carries out. Windows are then framed; findWindow still finds them.
    bool startWindowManager(std::string* error);

    // ":N", for DISPLAY.
    const std::string& display() const { return display_; }
    // The Xvfb process, for a test that stops it as a hung server.
    pid_t pid() const;
    std::string displayVariable() const { return "DISPLAY=" + display_; }

    // The mapped top-level window titled `title` that belongs to `owner`;
    // 0 when the time is up or the owner has ended.
    unsigned long findWindow(const std::string& title, Process& owner, milliseconds timeout = kStartBound);
    // Whether `window` still exists and is mapped.
    bool windowMapped(unsigned long window);
    // The window's place on the screen: x, y, width, height.
    std::optional<std::vector<int>> windowGeometry(unsigned long window);
    // Gives the window the keyboard focus (xdotool windowfocus --sync).
    bool focus(unsigned long window);
    // Presses and releases keys with xdotool, in order ("a", "shift+a",
    // "Return", "F1", ...).
    bool sendKeys(const std::vector<std::string>& keys);
    // Asks the window to close, as a window manager's close button does.
    void closeWindow(unsigned long window);
    // From now on records every area drawn on the screen (the X Damage
    // extension); false when the server cannot.
    bool watchDrawing();
    // The areas drawn since watchDrawing() or the last call, in order:
    // x, y, width, height.
    std::vector<std::vector<int>> drawnAreas();
    // The whole screen, or a part of it.
    RgbImage screenshot();
    RgbImage screenshot(int x, int y, int width, int height);

private:
    XServer() = default;

    std::unique_ptr<Process> host_;  // the Xvfb that a nested server shows in
    std::unique_ptr<Process> server_;
    std::unique_ptr<Process> windowManager_;
    std::string display_;
    void* connection_ = nullptr;  // Display*, kept out of this header
    int damageEvent_ = -1;
    int width_ = 0;
    int height_ = 0;
};

// The 640 x 480 picture as colour numbers, read from `image` where it was
// drawn at (x, y) scaled up `scale` times. Fails (with `error` set) when a
// pixel is not exactly a palette colour or a scaled pixel is not uniform.
struct ColourPicture {
    std::vector<std::uint8_t> colours;  // 640 x 480, row-major
    std::string error;

    bool ok() const { return error.empty(); }
    int at(int x, int y) const { return colours[static_cast<std::size_t>(y) * 640 + x]; }
};
ColourPicture readPicture(const RgbImage& image, int x, int y, int scale);
// The same for a picture shown `w` x `h` at (x, y) at any scale: each picture
// pixel read at the screen pixel nearest its centre, which must show it in
// its own palette colour, however the pixels around it were blended.
ColourPicture readFittedPicture(const RgbImage& image, int x, int y, int w, int h);

// The environment entries a program built with the sanitizers needs in
// these tests (leak reports from the system's X and sound libraries off).
std::vector<std::string> sanitizerEnvironment();

}  // namespace vexa::xtest
