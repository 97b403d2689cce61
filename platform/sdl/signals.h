// SPDX-License-Identifier: GPL-2.0-or-later
// SIGINT, SIGTERM and SIGHUP for the desktop program: noted by a thread of
// their own, which wakes SDL's event wait so the wait ends the program
// cleanly, and ends it itself where no wait can.
#pragma once

#include <string>

namespace vexa {

// Takes SIGINT, SIGTERM and SIGHUP (unless they were ignored at start) away
// from every thread but one that notes them and wakes the wait, so the wait
// ends the program cleanly. Call before SDL starts any thread. False when
// that thread cannot start (no process or memory to spare); `why` then says
// what the system reported, and the signals are left as they were.
bool installSignalHandlers(std::string& why);
// Whether a noted signal also wakes SDL's event wait; on only while SDL's
// events run.
void wakeOnSignal(bool on);
// The signal that arrived, or 0.
int pendingSignal();

// While one lives, a signal ends the program at once with status 128 + N:
// around calls that may block without end (a display that never answers, a
// sound device that does not open) and leave nothing to clean up that the
// end of the process does not.
class SignalEndsAtOnce {
public:
    SignalEndsAtOnce();
    ~SignalEndsAtOnce();
    SignalEndsAtOnce(const SignalEndsAtOnce&) = delete;
    SignalEndsAtOnce& operator=(const SignalEndsAtOnce&) = delete;
};

}  // namespace vexa
