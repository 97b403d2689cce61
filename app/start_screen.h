// SPDX-License-Identifier: GPL-2.0-or-later
// The page's start screen: two players, or against the computer.
#pragma once

#include <string_view>

#include "computer/computer_option.h"
#include "platform/framebuffer.h"

namespace vexa::app {

// The start screen's two choices, by text row.
inline constexpr int kTwoPlayersRow = 15;
inline constexpr int kComputerRow = 17;
inline constexpr std::string_view kTwoPlayersText = "1  twee spelers";

// The start screen, drawn with the console's own font and colours: the
// computer's choice as `offered` plays it, and in yellow when it is the one
// any key takes.
void drawStartScreen(Framebuffer& screen, ComputerPlays offered, bool computerFirst);

// Whether the first press chooses the computer: key 1 or a click on its
// row two players, key 2 or a click on its row the computer, any other key
// or click the choice in yellow (the computer's when `computerFirst`).
// `key` is the character the key gave (0 for none), `row` the text row a
// click pointed at (0 for none).
bool startChoosesComputer(int key, int row, bool computerFirst);

}  // namespace vexa::app
