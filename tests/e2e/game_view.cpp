// SPDX-License-Identifier: GPL-2.0-or-later
// Reading the board and the status panel off the picture.
#include "tests/e2e/game_view.h"

#include <cctype>
#include <sstream>

namespace vexa::e2e {

namespace {

// A value printed in the console number format: space, digits, space.
std::optional<int> numberAt(const Picture& picture, int row, int column) {
    // Five columns hold the leading space, up to three digits and the closing space, so " 123 "
    // gives 123. A minus sign in the second column is no digit and gives none.
    const std::string text = picture.text(row, column, 5);
    if (text[0] != ' ' || !std::isdigit(static_cast<unsigned char>(text[1]))) return std::nullopt;
    int value = 0;
    std::size_t i = 1;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
    }
    // The number has to end in a space within the five columns. " 1234" runs to the end and " 12x
    // " stops on the x; both give none rather than a number cut short.
    if (i == text.size() || text[i] != ' ') return std::nullopt;
    return value;
}

}  // namespace

// Rows and columns count from 1 to 6, since cell n lies between lines n - 1 and n of the seven. A
// 0 or a 7 would index outside the line arrays.
int cellInterior(const Picture& picture, int square, int row, int column) {
    const SquarePlace& place = kSquares[static_cast<std::size_t>(square)];
    const int x0 = place.lineColumns[static_cast<std::size_t>(column - 1)] + 1;
    const int x1 = place.lineColumns[static_cast<std::size_t>(column)];
    const int y0 = place.lineRows[static_cast<std::size_t>(row - 1)] + 1;
    const int y1 = place.lineRows[static_cast<std::size_t>(row)];
    const int colour = picture.at(x0, y0);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (picture.at(x, y) != colour) return -1;
        }
    }
    return colour;
}

std::string checkGridLines(const Picture& picture) {
    for (int s = 1; s <= 8; ++s) {
        const SquarePlace& place = kSquares[static_cast<std::size_t>(s)];
        const int left = place.lineColumns.front();
        const int right = place.lineColumns.back();
        const int top = place.lineRows.front();
        const int bottom = place.lineRows.back();
        std::ostringstream wrong;
        for (int j = 0; j < 7; ++j) {
            const int x = place.lineColumns[static_cast<std::size_t>(j)];
            const int y = place.lineRows[static_cast<std::size_t>(j)];
            // The end is included, so a line must reach both outer edges and the corners are
            // checked from both directions.
            for (int k = top; k <= bottom; ++k) {
                if (picture.at(x, k) != place.gridColour) {
                    wrong << "square " << s << ": vertical line " << j << " at column " << x
                          << " has colour " << picture.at(x, k) << " at row " << k;
                    return wrong.str();
                }
            }
            for (int k = left; k <= right; ++k) {
                if (picture.at(k, y) != place.gridColour) {
                    wrong << "square " << s << ": horizontal line " << j << " at row " << y
                          << " has colour " << picture.at(k, y) << " at column " << k;
                    return wrong.str();
                }
            }
        }
        // One pixel wide: the columns and rows beside each line, inside the
        // square, hold no grid colour (the cells are empty at the start).
        for (int j = 0; j < 7; ++j) {
            const int x = place.lineColumns[static_cast<std::size_t>(j)];
            const int y = place.lineRows[static_cast<std::size_t>(j)];
            for (int beside : {x - 1, x + 1}) {
                if (beside <= left || beside >= right) continue;
                // One sample per side is enough to see a thicker line, but it must miss the
                // crossing lines. In square 1, top + 8 is row 23, between the lines at 15 and 31.
                if (picture.at(beside, top + 8) == place.gridColour) {
                    wrong << "square " << s << ": grid colour beside vertical line " << j << " at column "
                          << beside;
                    return wrong.str();
                }
            }
            for (int beside : {y - 1, y + 1}) {
                if (beside <= top || beside >= bottom) continue;
                if (picture.at(left + 8, beside) == place.gridColour) {
                    wrong << "square " << s << ": grid colour beside horizontal line " << j << " at row "
                          << beside;
                    return wrong.str();
                }
            }
        }
    }
    return {};
}

std::pair<int, int> markPosition(const Mark& mark) {
    const SquarePlace& place = kSquares[static_cast<std::size_t>(mark.square)];
    if (mark.player == 1) return {place.textRow + 6, place.textColumn + 2 * (mark.line - 1)};
    return {place.textRow + mark.line - 1, place.textColumn - 2};
}

// Tries all 72 places markPosition can give. The result is ordered by player, then square, then
// line, so a list compared with it must be in that order too.
std::vector<Mark> shownMarks(const Picture& picture) {
    std::vector<Mark> marks;
    for (int player = 1; player <= 2; ++player) {
        for (int square = 1; square <= 6; ++square) {
            for (int line = 1; line <= 6; ++line) {
                const Mark mark{player, square, line};
                const auto [row, column] = markPosition(mark);
                const char expected = player == 1 ? kUpArrow : '>';
                // The ink must be yellow alone: the right character in another colour is not
                // reported as a mark.
                if (picture.text(row, column, 1) == std::string(1, expected) &&
                    picture.ink(row, column, 1) == std::set<int>{kYellow}) {
                    marks.push_back(mark);
                }
            }
        }
    }
    return marks;
}

std::optional<std::pair<int, int>> shownDice(const Picture& picture) {
    static const std::string kLabel = "  Teerlingen    :       ";
    // The label fills columns 1 to 24 and the separator 28 to 30, which leaves the numbers to
    // start at columns 25 and 31.
    if (picture.text(26, 1, 24) != kLabel || picture.text(26, 28, 3) != " - ") return std::nullopt;
    const auto square = numberAt(picture, 26, 25);
    const auto line = numberAt(picture, 26, 31);
    // A line that is well formed but holds 0 or 7 is not a throw, so callers can rely on both
    // values being 1 to 6.
    if (!square || !line || *square < 1 || *square > 6 || *line < 1 || *line > 6) return std::nullopt;
    return std::pair{*square, *line};
}

std::optional<int> shownMove(const Picture& picture) {
    if (picture.text(22, 1, 27) != "         Zet    :          ") return std::nullopt;
    return numberAt(picture, 22, 28);
}

std::optional<int> shownPlayer(const Picture& picture) {
    // Player 1's score shares this row from column 38 on; the number is read from columns 28 to 32
    // and stays clear of it.
    if (picture.text(24, 1, 27) != "      Speler    :          ") return std::nullopt;
    return numberAt(picture, 24, 28);
}

std::optional<int> shownScore(const Picture& picture, int player) {
    const int row = player == 1 ? 24 : 26;
    // The label is 33 characters long from column 38, so the score's leading space is at column
    // 71. The player's digit is part of the comparison.
    const std::string label = std::string("---------VEXA---------       ") + (player == 1 ? "1" : "2") + " : ";
    if (picture.text(row, 38, 33) != label) return std::nullopt;
    return numberAt(picture, row, 71);
}

}  // namespace vexa::e2e
