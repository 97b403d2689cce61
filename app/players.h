// SPDX-License-Identifier: GPL-2.0-or-later
// Who plays whom, in the words the players read.
#pragma once

#include <string>
#include <string_view>

#include "computer/computer_option.h"
#include "words/words.h"

namespace vexa::app {

inline constexpr std::string_view kPlayersContext = "players line";

// For the window's title, the page and the players line over the picture,
// in the spoken language: empty for two people.
inline std::string whoPlaysWhom(const ComputerOption& option) {
    const auto words = [](std::string_view dutch) { return std::string{translated(kPlayersContext, dutch)}; };
    std::string level{translated(kPlayersContext, levelName(option.level))};
    const auto filled = [&level](std::string text) {
        const std::size_t at = text.find("{1}");
        return at == std::string::npos ? text : text.replace(at, 3, level);
    };
    switch (option.plays) {
        case ComputerPlays::kNobody: return {};
        case ComputerPlays::kPlayer1: return filled(words("speler 1: de computer ({1}), speler 2: jij"));
        case ComputerPlays::kPlayer2: return filled(words("speler 1: jij, speler 2: de computer ({1})"));
        case ComputerPlays::kBoth: break;
    }
    return filled(words("speler 1 en 2: de computer ({1})"));
}

// The window's title for a game with these seats.
inline std::string windowTitle(const ComputerOption& option) {
    const std::string who = whoPlaysWhom(option);
    return who.empty() ? "VEXA" : "VEXA - " + who;
}

}  // namespace vexa::app
