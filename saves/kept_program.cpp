// SPDX-License-Identifier: GPL-2.0-or-later
// The kept program: the question, then the seats, then the kept game.
#include "saves/kept_program.h"

#include <memory>

#include "platform/console.h"
#include "saves/kept_game.h"
#include "saves/offer.h"

namespace vexa::saves {

SavedSeats savedSeatsOf(const ComputerOption& option) {
    return {static_cast<std::uint8_t>(option.plays), static_cast<std::uint8_t>(option.level)};
}

ComputerOption optionOf(const SavedSeats& seats, const ComputerOption& thisRun) {
    ComputerOption option = thisRun;
    option.plays = static_cast<ComputerPlays>(seats.computerPlays);
    option.level = static_cast<ComputerLevel>(seats.computerLevel);
    return option;
}

void runKeptProgram(Backend& backend, GameKeeper& keeper, const KeptRun& run) {
    // The console holds a 300 KB picture: on the heap, so a small stack
    // limit still runs the game.
    const auto console = std::make_unique<Console>(backend);
    std::optional<SavedGame> saved;
    if (run.offer) saved = keeper.savedGame();
    // Asked before the players line goes over the rows the question uses.
    const bool carryOn = saved && (run.ask ? run.ask(*console, *saved) : offerToCarryOn(*console, *saved));
    const SavedSeats wanted = carryOn ? saved->seats : run.newGameSeats();
    if (carryOn) {
        keeper.carryOn(*saved);
    } else {
        keeper.beginNew(wanted);
    }
    Seats seats = run.seatsFor(wanted);
    ChoiceObserver choiceBegins;
    if (!seats.allHere() || seats.watched()) {
        if (const PlayersLine* line = seats.playersLine()) console->showOverlay(*line);
        seats.attach(console->keyboard());
        seats.gameBegins(!carryOn);
        choiceBegins = [&seats](const GameState& visible) { seats.choiceBegins(visible); };
    }
    GameState state{};
    runKeptGame(*console, keeper, state, carryOn, choiceBegins);
}

}  // namespace vexa::saves
