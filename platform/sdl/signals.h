// SPDX-License-Identifier: GPL-2.0-or-later
// SIGINT and SIGTERM for the desktop program: noted by a thread of their own,
// which wakes SDL's event wait so the wait ends the program cleanly.
#pragma once

namespace vexa {

// Takes SIGINT and SIGTERM (unless they were ignored at start) away from
// every thread but one that only notes them and wakes the wait, so the wait
// ends the program cleanly. Call before SDL starts any thread.
void installSignalHandlers();
// Whether a noted signal also wakes SDL's event wait; on only while SDL's
// events run.
void wakeOnSignal(bool on);
// The signal that arrived, or 0.
int pendingSignal();

}  // namespace vexa
