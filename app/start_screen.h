// SPDX-License-Identifier: GPL-2.0-or-later
// The page's start screen: two players, against the computer, with
// someone far away, or the saved game carried on.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "computer/computer_option.h"
#include "platform/framebuffer.h"

namespace vexa::app {

// The start screen's choices, by text row: two players, the computer, with
// someone far away, and above them the saved game when one was left
// unfinished (a reload, a dropped page), which then takes key 3 and puts
// the far-away game on key 4.
inline constexpr int kTwoPlayersRow = 15;
inline constexpr int kComputerRow = 17;
inline constexpr int kFarAwayRow = 19;
inline constexpr int kCarryOnRow = 13;
inline constexpr std::string_view kTwoPlayersText = "1  twee spelers";
inline constexpr std::string_view kCarryOnText = "3  verder met het bewaarde spel";
inline constexpr std::string_view kFarAwayWords = "met iemand op afstand";

// The start screen, drawn with the console's own font and colours: the
// computer's choice as `offered` plays it, and in yellow when it is the one
// any key takes. With `savedGame` (its description) the third choice
// carries it on and is the yellow one, the description on row 29 below;
// the last finished games (`lastResults`, at most four, newest first) stand
// on rows 24 to 28 under the frame.
void drawStartScreen(Framebuffer& screen, ComputerPlays offered, bool computerFirst,
                     std::string_view savedGame = {}, std::span<const std::string> lastResults = {});

// Whether the first press chooses the computer: key 1 or a click on its
// row two players, key 2 or a click on its row the computer, any other key
// or click the choice in yellow (the computer's when `computerFirst`).
// `key` is the character the key gave (0 for none), `row` the text row a
// click pointed at (0 for none).
bool startChoosesComputer(int key, int row, bool computerFirst);

// With a saved game on the start screen: whether the first press carries
// it on. Key 3 or a click on its row does, and so does every press that
// chooses neither of the others (the yellow choice is this one then).
bool startCarriesOn(int key, int row);

// Whether the first press chooses a game with someone far away: its key (3,
// or 4 with a saved game on the screen) or a click on its row. Asked before
// the other choices.
bool startChoosesFarAway(int key, int row, bool savedGame);

}  // namespace vexa::app
