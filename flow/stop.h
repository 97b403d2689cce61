// SPDX-License-Identifier: GPL-2.0-or-later
// The question whether to stop the game, asked after ESC during the choice.
#pragma once

#include <string>
#include <string_view>

namespace vexa {

class Console;

inline constexpr std::string_view kStopContext = "screen: stop question";
inline constexpr std::string_view kStopQuestion =
    " ------------------ ? ? ? Stoppen ------- (SPACE = ja) ? ? ? ------------------";

// Blinks the question until a key is pending. SPACE plays the end tune and
// ends the program (status 0); any other key restores the instruction line
// and is given back, with colour 15 current.
std::string confirmStop(Console& console);

}  // namespace vexa
