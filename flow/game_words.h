// SPDX-License-Identifier: GPL-2.0-or-later
// Every text the game draws, with the room it has on the screen, and the
// check that a catalogue's texts keep to it: a language whose texts do not
// fit is not spoken (the game stays Dutch), so nothing is cut or shifted.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "words/words.h"

namespace vexa {

enum class Room {
    kPage,       // as many lines as the Dutch, each at most kRulesBodyWidth columns
    kSameWidth,  // exactly the Dutch's columns: values or other texts stand beside it
    kUpTo,       // one line of at most `columns` columns
};

struct GameText {
    std::string_view context;
    std::string_view dutch;
    Room room;
    std::size_t columns = 0;  // for kUpTo
};

std::span<const GameText> gameTexts();

// What keeps `catalogue` from being spoken: each text it lacks or that
// does not fit, one line each; empty when it can be.
std::vector<std::string> catalogueProblems(const Catalogue& catalogue);

}  // namespace vexa
