// SPDX-License-Identifier: GPL-2.0-or-later
// A text that blinks between two colours until a key is pressed: the rules
// pages' prompt and the stop question.
#pragma once

#include <string>
#include <string_view>

namespace vexa {

class Console;

struct BlinkingText {
    int row = 0;
    int column = 0;
    std::string_view text;
    int colour = 0;     // the first step's colour
    int dimColour = 0;  // every second step's
};

// Prints the text in its colours by turns, half a second each, and gives
// the first key pending after a step. Keys are looked at only between steps,
// so the text always stands for at least one step and an early press waits
// in the queue until then. Leaves the last step's colour current.
std::string blinkUntilKey(Console& console, const BlinkingText& blink);

}  // namespace vexa
