// SPDX-License-Identifier: GPL-2.0-or-later
// Asking whether to carry on.
#include "saves/offer.h"

#include <cctype>

#include "platform/console.h"
#include "words/words.h"

namespace vexa::saves {

namespace {

constexpr const char* kLevelWords[] = {"makkelijk", "normaal", "sterk"};

// The spoken language's text for `dutch`, with {1}, {2} ... filled in.
std::string filled(std::string_view dutch, std::initializer_list<std::string_view> values) {
    return translated(kOfferContext, dutch, values);
}

}  // namespace

std::string describeSavedGame(const SavedGame& game) {
    const GameState& s = game.state;
    // The next move's number as the panel will show it.
    const std::string text = filled("Bewaard spel, nog {1} zetten: {2} - {3}",
                                    {std::to_string(s.movesLeft - 1), std::to_string(s.scores(1)),
                                     std::to_string(s.scores(2))});
    // The level as the players line names it.
    const std::string level{translated("players line", kLevelWords[game.seats.computerLevel % 3])};
    switch (game.seats.computerPlays) {
        case 1: return text + filled(", speler {1}: de computer ({2})", {"1", level});
        case 2: return text + filled(", speler {1}: de computer ({2})", {"2", level});
        case 3: return text + filled(", beide: de computer ({1})", {level});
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
    console.printText(translated(kOfferContext, kOfferQuestion), false);
    console.setColour(15);
    // J and N in every language, and the letters the question names in the
    // spoken one (Y in English).
    const auto answers = [](const std::string& key, std::string_view dutch) {
        const std::string_view local = translated(kOfferContext, dutch);
        for (const std::string_view letter : {dutch, local}) {
            if (letter.size() == 1 && key.size() == 1 &&
                std::toupper(static_cast<unsigned char>(key[0])) == static_cast<unsigned char>(letter[0])) {
                return true;
            }
        }
        return false;
    };
    for (;;) {
        const std::string key = console.readKey();
        if (answers(key, kOfferYesKey)) return true;
        if (answers(key, kOfferNoKey)) return false;
    }
}

}  // namespace vexa::saves
