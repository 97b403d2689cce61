// SPDX-License-Identifier: GPL-2.0-or-later
// Why the display would not open, told apart where SDL says only "x11 not
// available": too few file descriptors, a server that refused us, a screen
// that does not exist.
#pragma once

#include <string>
#include <string_view>

#include "words/words.h"

namespace vexa::app {

// Where the start's faults stand in the catalogues.
inline constexpr std::string_view kFaults = "terminal: faults";

// Descriptors the desktop program needs beside those open at its start:
// SDL's two X connections and its wake-up pipe. With fewer it cannot run
// as it should (three make SDL lose its wake-up, and signals with it).
inline constexpr int kDescriptorsToStart = 4;

// How many more descriptors the process could open, counted up to `most`.
int spareDescriptors(int most);

// The line for too few: the limit, as `ulimit -n` sets it.
std::string tooFewDescriptors();

// Holds what is written to stderr (fd 2) while it lives: libxcb writes a
// refusing server's reason there itself, which would stand as a second
// line beside the program's own. It takes two descriptors, so only with
// `hold`; where they are not to be had, nothing is held. What was held
// and not asked for goes on to stderr at the end.
class StderrHeld {
public:
    explicit StderrHeld(bool hold);
    ~StderrHeld();
    StderrHeld(const StderrHeld&) = delete;
    StderrHeld& operator=(const StderrHeld&) = delete;

    // Ends the holding (stderr is itself again) and gives what was written.
    std::string release();

private:
    int held_ = -1;      // where fd 2 writes meanwhile
    int original_ = -1;  // fd 2 as it was
};

// Descriptors a StderrHeld takes.
inline constexpr int kDescriptorsToHold = 2;

// Once SDL could not open the display: what happened, in words for the
// program's line, or empty where nothing more is known than SDL's words.
// `x11`: the display was X's to open. `attempt` held stderr during SDL's
// attempt; this ends the hold, and passes on what was written unless the
// words come from it.
std::string displayFault(bool x11, StderrHeld& attempt);

}  // namespace vexa::app
