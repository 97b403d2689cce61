// SPDX-License-Identifier: GPL-2.0-or-later
// Asking whether to stop: a blinking question on the instruction row.
#include "flow/stop.h"

#include "flow/game_listener.h"
#include "platform/console.h"
#include "rules/choice_step.h"
#include "rules/tunes.h"
#include "screen/blink.h"
#include "screen/status_panel.h"
#include "words/words.h"

namespace vexa {

std::string confirmStop(Console& console) {
    console.playMusic(kPromptCue);
    const std::string key = blinkUntilKey(console, {28, 1, translated(kStopContext, kStopQuestion), 9, 7});
    if (answerStops(key)) {
        if (GameListener* listener = gameListener()) listener->gameStopped();
        console.setColour(15);
        console.playMusic(kGameTune);
        console.exitProgram();
    }
    showInstructionLine(console);
    return key;
}

}  // namespace vexa
