// SPDX-License-Identifier: GPL-2.0-or-later
// The question at start whether to carry the saved game on, on the two
// bottom rows of the still black screen.
#pragma once

#include <string>
#include <string_view>

#include "saves/save_format.h"

namespace vexa {
class Console;
}

namespace vexa::saves {

inline constexpr int kOfferRow = 29;
// Where the question's words stand in the catalogues (words/words.h): the
// Dutch is the key, {1}, {2} ... the values that go in.
inline constexpr std::string_view kOfferContext = "screen: saved game";
inline constexpr const char* kOfferQuestion = "Verder spelen? J = ja, N = nieuw spel";
// The keys that answer it, as the question names them; a catalogue gives
// the letters of its own question ("Y"), and J and N answer in every language.
inline constexpr std::string_view kOfferYesKey = "J";
inline constexpr std::string_view kOfferNoKey = "N";

// "Bewaard spel, nog 96 zetten: 34 - 28, speler 2: de computer (sterk)",
// in the spoken language (at most 80 columns).
std::string describeSavedGame(const SavedGame& game);

// Shows the saved game and the question, waits for J or N or the spoken
// language's letters (other keys do nothing) and gives true for yes. Leaves the screen for the game to clear.
bool offerToCarryOn(Console& console, const SavedGame& game);

}  // namespace vexa::saves
