// SPDX-License-Identifier: GPL-2.0-or-later
// Who plays whom, in the words the players read.
#pragma once

#include <string>

#include "computer/computer_option.h"

namespace vexa::app {

// For the window's title, the page and the players line over the picture:
// empty for two people.
inline std::string whoPlaysWhom(const ComputerOption& option) {
    const std::string level = " (" + std::string(levelName(option.level)) + ")";
    switch (option.plays) {
        case ComputerPlays::kNobody: return {};
        case ComputerPlays::kPlayer1: return "speler 1: de computer" + level + ", speler 2: jij";
        case ComputerPlays::kPlayer2: return "speler 1: jij, speler 2: de computer" + level;
        case ComputerPlays::kBoth: break;
    }
    return "speler 1 en 2: de computer" + level;
}

// The window's title for a game with these seats.
inline std::string windowTitle(const ComputerOption& option) {
    const std::string who = whoPlaysWhom(option);
    return who.empty() ? "VEXA" : "VEXA - " + who;
}

}  // namespace vexa::app
