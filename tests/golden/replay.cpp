// SPDX-License-Identifier: GPL-2.0-or-later
// Replaying a traced game on the headless backend.
#include "tests/golden/replay.h"

#include <memory>

#include "flow/program.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"

namespace vexa {

GameTrace replayGame(const GameTrace& input) {
    GameTrace output;
    output.startSecondsSinceMidnight = input.startSecondsSinceMidnight;
    output.presses = input.presses;
    // Each of these holds a whole picture: keep them off the stack.
    auto headless = std::make_unique<HeadlessBackend>(input.startSecondsSinceMidnight);
    for (const GameTrace::Press& press : input.presses) {
        if (press.modifier) {
            headless->pressModifierAt(press.time);
        } else {
            headless->pressAt(press.time, press.key);
        }
    }
    auto recorder = std::make_unique<TraceRecorder>(*headless);
    recorder->start(output);
    auto console = std::make_unique<Console>(*recorder);
    GameState state{};
    try {
        runGame(*console, state, {});
        recorder->noteEnd("the program returned");
    } catch (const ProgramExit& exit) {
        recorder->noteExit(exit.status);
    } catch (const ScriptExhausted&) {
        recorder->noteEnd("the program waits for a key after the last press");
    }
    return output;
}

}  // namespace vexa
