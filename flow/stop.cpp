// SPDX-License-Identifier: GPL-2.0-or-later
// Asking whether to stop: a blinking question on the instruction row.
#include "flow/stop.h"

#include "platform/console.h"
#include "rules/final_scoring.h"
#include "screen/status_panel.h"

namespace vexa {

std::string confirmStop(Console& console) {
    console.playMusic(kStopCue);
    int blinkColour = 9;
    std::string key;
    while (key.empty()) {
        console.setColour(blinkColour);
        console.locate(28, 1);
        console.printText(kStopQuestion, true);
        // Keys are looked at only between blink steps, so the question
        // always stands for at least half a second.
        console.waitSeconds(0.5);
        blinkColour = blinkColour == 9 ? 7 : 9;
        key = console.pollKey();
    }
    if (key == " ") {
        console.setColour(15);
        console.playMusic(kEndTune);
        console.exitProgram();
    }
    showInstructionLine(console);
    return key;
}

}  // namespace vexa
