// SPDX-License-Identifier: GPL-2.0-or-later
// The page's start screen: two players, against the computer, with
// someone far away, or the saved game carried on.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "computer/computer_option.h"
#include "platform/framebuffer.h"
#include "words/words.h"

namespace vexa::app {

// The start screen's choices, by text row: two players, the computer, with
// someone far away, and above them the saved game when one was left
// unfinished (a reload, a dropped page), which then takes key 3 and puts
// the far-away game on key 4.
inline constexpr int kTwoPlayersRow = 15;
inline constexpr int kComputerRow = 17;
inline constexpr int kFarAwayRow = 19;
inline constexpr int kCarryOnRow = 13;
// Under the computer's choice: its level (key N or a tap on its half) and
// who begins (key B or a tap on its half); each shows the screen again.
inline constexpr int kComputerSettingsRow = 18;
inline constexpr char kLevelKey = 'N';
inline constexpr char kBeginnerKey = 'B';
inline constexpr std::string_view kTwoPlayersText = "1  twee spelers";
inline constexpr std::string_view kCarryOnText = "3  verder met het bewaarde spel";
inline constexpr std::string_view kFarAwayWords = "met iemand op afstand";
// Where its words are in a catalogue.
inline constexpr std::string_view kStartContext = "screen: start screen";
// Above the frame, the other language: its key (or a click on its row).
inline constexpr int kLanguageRow = 7;
inline constexpr char kLanguageKey = 'L';
// Each language's name in its own words: the translation of "Nederlands".
inline constexpr std::string_view kLanguageNameContext = "screen: language name";
inline constexpr std::string_view kDutchName = "Nederlands";

// The start screen, drawn with the console's own font and colours: the
// computer's choice as `offered` plays it at `level`, and in yellow when it
// is the one any key takes. With `savedGame` (its description) the third choice
// carries it on and is the yellow one, the description on row 29 below;
// the last finished games (`lastResults`, at most four, newest first) stand
// on rows 24 to 28 under the frame. With `otherLanguage` (its name), the
// frame's last row offers it.
void drawStartScreen(Framebuffer& screen, ComputerPlays offered, ComputerLevel level, bool computerFirst,
                     std::string_view savedGame = {}, std::span<const std::string> lastResults = {},
                     std::string_view otherLanguage = {});

// Whether a press switches the language: key L (or l) or a click on its row.
// It chooses nothing else, so check it first.
bool startSwitchesLanguage(int key, int row);

// Whether a press changes the computer's level (to the next, round) or who
// begins against it: its key (either case), or a tap on its half of the
// settings row (`column` the text column, 1 to 80). Neither starts a game.
bool startChangesLevel(int key, int row, int column);
bool startChangesBeginner(int key, int row, int column);
// Who the computer plays once the other begins: player 2 after player 1
// and back; the computer against itself becomes player 2 (the person begins).
ComputerPlays otherBeginner(ComputerPlays plays);

// A language's name in its own words; Dutch's for none.
std::string_view languageName(const Catalogue* catalogue);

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
