// SPDX-License-Identifier: GPL-2.0-or-later
// The vexa program as a player meets it: started in an X server of its own,
// looked at through screenshots, played with real key presses, heard
// through SDL's disk audio driver.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <string>
#include <vector>

#include "tests/desktop/xharness.h"
#include "tests/e2e/picture.h"

namespace vexa::e2e {

using xtest::kStartBound;
using xtest::kStepBound;
using xtest::milliseconds;

// What the disk audio driver records: the rate the program asks for.
inline constexpr int kSampleRate = 48000;

class VexaSession {
public:
    // An Xvfb of `width` x `height`, with a window manager when asked;
    // check failure() before going on.
    explicit VexaSession(int width = 1280, int height = 960, bool windowManager = false);
    ~VexaSession();
    VexaSession(const VexaSession&) = delete;
    VexaSession& operator=(const VexaSession&) = delete;

    // Why the session cannot go on; empty while all is well.
    const std::string& failure() const { return failure_; }

    // Starts vexa with its sound recorded (SDL_AUDIODRIVER=disk) unless
    // `environment` says otherwise, waits for its window (of that title)
    // and gives it the keyboard focus.
    bool start(const std::vector<std::string>& environment = {},
               const std::vector<std::string>& unset = {}, const std::vector<std::string>& arguments = {},
               const std::string& title = "VEXA");

    // One screenshot as the program's picture, undoing its scale (a whole
    // number, or between whole numbers the program's fit); empty (and
    // lookError() set) when the screen holds no clean picture, for instance
    // while the window is not there.
    Picture look();
    const std::string& lookError() const { return lookError_; }
    // Screen pixels outside the picture that are not black, in the last look.
    std::size_t litPixelsOutsidePicture() const { return litOutside_; }
    // The whole-number scale of the picture in the last look; 0 between
    // whole numbers.
    int scale() const { return scale_; }

    // Looks until `condition` holds, within `bound`; gives the picture it
    // held on, or none (the last picture is then kept in lastPicture()).
    std::optional<Picture> waitFor(const std::function<bool(const Picture&)>& condition,
                                   milliseconds bound = kStepBound);
    const Picture& lastPicture() const { return last_; }

    // Put before the program's path by start(): a shell that sets a limit
    // and execs the program, which keeps its process.
    void setLauncher(std::vector<std::string> launcher) { launcher_ = std::move(launcher); }
    // Processes still running from the last start: the program and anything
    // it may have started (they carry its run's mark in their environment).
    std::vector<pid_t> processesLeft() const;
    // The file the disk audio driver records into, unless the caller's
    // environment named another.
    std::string audioFile() const { return dir_ + "/audio.raw"; }

    // Key presses, in order, as xdotool names them ("Return", "Escape", "x").
    bool press(const std::vector<std::string>& keys);

    // Everything the sound device has been given so far.
    std::vector<float> recording() const;

    xtest::Process& program() { return *program_; }
    xtest::XServer& server() { return *server_; }
    unsigned long window() const { return window_; }

private:
    std::unique_ptr<xtest::XServer> server_;
    std::unique_ptr<xtest::Process> program_;
    std::vector<std::string> launcher_;
    std::string marker_;
    unsigned long window_ = 0;
    std::string dir_;
    std::string failure_;
    std::string lookError_;
    std::size_t litOutside_ = 0;
    int scale_ = 0;
    bool integerScale_ = false;  // started with --integer-scale
    Picture last_;
};

}  // namespace vexa::e2e
