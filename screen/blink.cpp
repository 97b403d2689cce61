// SPDX-License-Identifier: GPL-2.0-or-later
// Blinking a text until a key is pressed.
#include "screen/blink.h"

#include "platform/console.h"

namespace vexa {

namespace {

constexpr double kBlinkStepSeconds = 0.5;

}  // namespace

std::string blinkUntilKey(Console& console, const BlinkingText& blink) {
    int colour = blink.colour;
    std::string key;
    while (key.empty()) {
        console.setColour(colour);
        console.locate(blink.row, blink.column);
        console.printText(blink.text, true);
        console.waitSeconds(kBlinkStepSeconds);
        colour = colour == blink.colour ? blink.dimColour : blink.colour;
        key = console.pollKey();
    }
    return key;
}

}  // namespace vexa
