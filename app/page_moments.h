// SPDX-License-Identifier: GPL-2.0-or-later
// What the page shows around the picture at each moment of the game: the
// buttons that act now, in words that say what they do now, where a tap on
// the picture chooses, and how the game ended. Taken from the seats'
// moments (the game's state and the keys it took), never from the picture.
#pragma once

#include <string>
#include <string_view>

#include "computer/computer_option.h"
#include "seats/seats.h"

namespace vexa::app {

// Where the page's own texts are in a catalogue (UTF-8).
inline constexpr std::string_view kPageContext = "page: around the game";

// The moment as the page script reads it, one JSON object:
//   kind     "start", "rules", "between", "choice", "question", "last" or "stopped"
//   buttons  [[side, action, label, hint, [key bytes], colour], ...]: side 0
//            is player 1's, 1 player 2's; each button presses its keys in
//            order, as the keyboard would
//   targets  [[x, y, width, height, [key bytes]], ...]: picture pixels where
//            a tap presses those keys
//   end      the words that say how the game ended ("last", "stopped")
//   text     a rules page's text, for reading beside a small picture
//   turn     the hint to turn a phone held upright
std::string pageMoment(const Moment& moment);

// The start screen's choices as buttons (kind "start"): each gives the key
// that makes its choice there; the page hands it over as the start press.
std::string startMoment(bool savedGame, ComputerPlays plays, ComputerLevel level);

// Nothing to press (kind "between"): after the start, before the game.
std::string quietMoment();

// The end in words: the winner (or a draw) with the totals of player 1 and 2.
std::string winnerWords(int score1, int score2);

}  // namespace vexa::app
