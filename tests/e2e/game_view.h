// SPDX-License-Identifier: GPL-2.0-or-later
// The game's screen as a player reads it: where the squares, their grid
// lines, cells and choice marks stand, and the status panel's texts.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/picture.h"

namespace vexa::e2e {

// One square of the board: the pixel columns and rows of its 7 + 7 grid
// lines, the text position of its cell (1, 1) and its grid colour.
struct SquarePlace {
    std::array<int, 7> lineColumns;
    std::array<int, 7> lineRows;
    int textRow;
    int textColumn;
    int gridColour;
};

// Squares 1-6 are the play squares, 7 and 8 the savings squares (index 0
// unused). The line positions are the ones the board's layout tables give,
// not worked out here.
inline constexpr std::array<int, 7> kColumns10 = {10, 26, 43, 60, 76, 92, 109};
inline constexpr std::array<int, 7> kColumns162 = {162, 178, 195, 212, 228, 244, 261};
inline constexpr std::array<int, 7> kColumns314 = {314, 330, 347, 364, 380, 396, 413};
inline constexpr std::array<int, 7> kColumns498 = {498, 514, 531, 548, 564, 580, 597};
inline constexpr std::array<int, 7> kRowsUpper = {15, 31, 47, 63, 79, 95, 111};
inline constexpr std::array<int, 7> kRowsLower = {191, 207, 223, 239, 255, 271, 287};
inline constexpr std::array<SquarePlace, 9> kSquares = {{
    {},
    {kColumns10, kRowsUpper, 2, 3, 15},
    {kColumns162, kRowsUpper, 2, 22, 15},
    {kColumns314, kRowsUpper, 2, 41, 15},
    {kColumns10, kRowsLower, 13, 3, 15},
    {kColumns162, kRowsLower, 13, 22, 15},
    {kColumns314, kRowsLower, 13, 41, 15},
    {kColumns498, kRowsUpper, 2, 64, 5},
    {kColumns498, kRowsLower, 13, 64, 3},
}};

inline constexpr int kGreen = 2;
inline constexpr int kYellow = 14;
inline constexpr char kUpArrow = 24;  // player 1's mark

// The colour of every pixel strictly inside a cell's grid lines, or -1 when
// they are not all the same.
int cellInterior(const Picture& picture, int square, int row, int column);

// Empty when all 14 grid lines of every square are in place, one pixel
// wide, in their grid colour; otherwise what is wrong first.
std::string checkGridLines(const Picture& picture);

// The choice mark beside a play square: who it belongs to and the square
// and line it points at.
struct Mark {
    int player = 0;
    int square = 0;
    int line = 0;
    bool operator==(const Mark&) const = default;
};
// Where a mark stands on the text grid: row and column.
std::pair<int, int> markPosition(const Mark& mark);
// Every yellow mark now shown beside the play squares.
std::vector<Mark> shownMarks(const Picture& picture);

// The dice line on row 26 as the square die and the line die; none when it
// does not read as one.
std::optional<std::pair<int, int>> shownDice(const Picture& picture);
// The number on the move line (row 22) and the player line (row 24).
std::optional<int> shownMove(const Picture& picture);
std::optional<int> shownPlayer(const Picture& picture);
// A player's score on the score lines (row 24 for player 1, 26 for player 2).
std::optional<int> shownScore(const Picture& picture, int player);

inline const std::string kInstructionLine =
    "Bevestig met RETURN (sp. 1) of TAB (sp. 2); toggel met andere toets (ESC = END)";
inline const std::string kStopQuestion =
    " ------------------ ? ? ? Stoppen ------- (SPACE = ja) ? ? ? ------------------";
inline const std::string kPrompt = "-> Druk een toets (ESC voor VEXA)...";
inline const std::string kTitle = "               Welkom in VEXA !";
inline const std::string kHeader = "                ---------VEXA---------";

}  // namespace vexa::e2e
