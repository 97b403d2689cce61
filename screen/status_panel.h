// SPDX-License-Identifier: GPL-2.0-or-later
// The status panel under the board: move, player, dice, scores, keys, totals.
#pragma once

#include <string_view>

#include "rules/game_state.h"

namespace vexa {

class Console;

// The panel's words, in Dutch (the values and dashes stay as they are).
inline constexpr std::string_view kStatusContext = "screen: status panel";
inline constexpr std::string_view kTotalsContext = "screen: final totals";
inline constexpr std::string_view kPanelHeader = "---------VEXA---------       Scores:";
inline constexpr std::string_view kMoveLabel = "         Zet    :          ";
inline constexpr std::string_view kPlayerLabel = "      Speler    :          ";
inline constexpr std::string_view kDiceLabel = "  Teerlingen    :       ";
inline constexpr std::string_view kTotal1Label = "Tot. 1 : ";
inline constexpr std::string_view kTotal2Label = "Tot. 2 : ";
inline constexpr std::string_view kBankLabel = "Bank   : ";
inline constexpr std::string_view kInstructionLine =
    "Bevestig met RETURN (sp. 1) of TAB (sp. 2); toggel met andere toets (ESC = END)";

// Header, both score lines, the player to move and the move number; leaves colour 6.
void refreshStatusPanel(Console& console, const GameState& state);
// The dice line on row 26 in colour 14, the square die first; leaves colour 14.
void showDiceLine(Console& console, int squareDie, int lineDie);
// The same line again while the dice roll (dice 1-6), over a line that
// showDiceLine printed and nothing has drawn over since: only the two
// digits are printed, the rest would print the same characters again. The
// same pixels, changed areas and cursor as showDiceLine. `digitsColumn`
// is where the first digit stands, diceDigitsColumn(): asked once a roll,
// not each frame.
void showRollingDice(Console& console, int digitsColumn, int squareDie, int lineDie);
int diceDigitsColumn();
// The key instructions on row 28 in colour 7; leaves colour 15.
void showInstructionLine(Console& console);
// The three totals between the score lines, in the colour left current.
void showFinalTotals(Console& console, const GameState& state);

}  // namespace vexa
