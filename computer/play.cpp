// SPDX-License-Identifier: GPL-2.0-or-later
// Puts the computer between the console and the backend when it plays.
#include "computer/play.h"

#include <memory>

#include "computer/computer_player.h"
#include "flow/program.h"
#include "platform/console.h"

namespace vexa::computer {

void runProgramWith(Backend& backend, const ComputerOption& option, PlayersLine line) {
    // The console holds a 300 KB picture: on the heap, so a small stack
    // limit still runs the game.
    if (option.plays == ComputerPlays::kNobody) {
        const auto console = std::make_unique<Console>(backend);
        runProgram(*console);
        return;
    }
    ComputerPlayer player(backend, option);
    if (line == PlayersLine::kOnPicture) player.showPlayersOnPicture();
    const auto console = std::make_unique<Console>(player);
    GameState state{};
    runGame(*console, state, {}, [&player](const GameState& visible) { player.choiceBegins(visible); });
}

}  // namespace vexa::computer
