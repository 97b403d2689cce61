// SPDX-License-Identifier: GPL-2.0-or-later
// Asking whether to carry on.
#include "saves/offer.h"

#include "platform/console.h"

namespace vexa::saves {

namespace {

constexpr const char* kLevelWords[] = {"makkelijk", "normaal", "sterk"};

}  // namespace

std::string describeSavedGame(const SavedGame& game) {
    const GameState& s = game.state;
    // The next move's number as the panel will show it.
    std::string text = "Bewaard spel: nog " + std::to_string(s.movesLeft - 1) + " zetten, stand " +
                       std::to_string(s.scores(1)) + " - " + std::to_string(s.scores(2));
    const std::string level = std::string(" (") + kLevelWords[game.seats.computerLevel % 3] + ")";
    switch (game.seats.computerPlays) {
        case 1: return text + ", speler 1 is de computer" + level;
        case 2: return text + ", speler 2 is de computer" + level;
        case 3: return text + ", de computer speelt beide" + level;
        default: return text;
    }
}

bool offerToCarryOn(Console& console, const SavedGame& game) {
    console.setGraphicsMode();
    console.setColour(7);
    console.locate(kOfferRow, 1);
    // No line end: one at row 29 would scroll the screen.
    console.printText(describeSavedGame(game), false);
    console.setColour(14);
    console.locate(kOfferRow + 1, 1);
    console.printText(kOfferQuestion, false);
    console.setColour(15);
    for (;;) {
        const std::string key = console.readKey();
        if (key == "j" || key == "J") return true;
        if (key == "n" || key == "N") return false;
    }
}

}  // namespace vexa::saves
