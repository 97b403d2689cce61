// SPDX-License-Identifier: GPL-2.0-or-later
// What a backend (SDL window, headless test double, browser) provides under
// the console: time, sleeping while input arrives, presenting the picture and
// sounding tone parts. Everything that is not I/O lives in the console itself.
#pragma once

#include <functional>
#include <span>

#include "framebuffer.h"
#include "keyboard.h"
#include "pit_time.h"
#include "random_source.h"
#include "tone.h"

namespace vexa {

class Backend {
public:
    virtual ~Backend() = default;

    // Where key presses go; the console calls this once before anything else.
    virtual void attach(Keyboard& keyboard) = 0;

    // Monotonic time since the backend started.
    virtual PitCycles now() = 0;
    // Time of day at now() == 0, in cycles since local midnight.
    virtual PitCycles timeOfDayOrigin() = 0;

    // Shows the picture; the console calls it only when the picture changed,
    // always with its own screen, which stays as presented while the backend
    // waits: a backend may draw from it again then.
    virtual void present(const Framebuffer& screen) = 0;
    // The time of the next display refresh after now().
    virtual PitCycles nextFrame() = 0;

    // Sleeps, taking input, until `deadline` or until `wakeWhen` (checked
    // after input arrives; may be empty) is true. A closed window or a signal
    // ends the wait by throwing ProgramExit.
    virtual void waitUntil(PitCycles deadline, const std::function<bool()>& wakeWhen) = 0;

    // Schedules tone parts; their start times lie at or after now() and
    // follow each other without gaps or overlaps.
    virtual void playTones(std::span<const TonePart> parts) = 0;
    // Stops every tone that has not ended yet.
    virtual void silence() = 0;

    // Gives the display back (leaves full screen, closes the window).
    virtual void restoreDisplay() = 0;

    virtual RandomSource& random() = 0;
};

}  // namespace vexa
