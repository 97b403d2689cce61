// SPDX-License-Identifier: GPL-2.0-or-later
// Turns played through the window: the dice line, the mark that moves on a
// toggle, the green cell a confirm puts in the square and line shown.
#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <set>

#include "tests/e2e/steps.h"

namespace vexa::e2e {
namespace {

using Cell = std::array<int, 3>;  // square, row, column
using Cells = std::set<Cell>;

Cells greenCells(const Picture& p) {
    Cells cells;
    for (int square = 1; square <= 6; ++square) {
        for (int row = 1; row <= 6; ++row) {
            for (int column = 1; column <= 6; ++column) {
                if (cellInterior(p, square, row, column) == kGreen) cells.insert({square, row, column});
            }
        }
    }
    return cells;
}

// Where a piece lands: the first free cell of the line, player 1 walking
// his column from the bottom row up, player 2 his row from the left.
Cell firstFree(const Cells& taken, int player, int square, int line) {
    for (int k = 0; k < 6; ++k) {
        const Cell cell = player == 1 ? Cell{square, 6 - k, line} : Cell{square, line, 1 + k};
        if (taken.count(cell) == 0) return cell;
    }
    return {0, 0, 0};
}

TEST(Play, TurnsShowTheDiceMoveTheMarkAndPaintTheChosenCell) {
    VexaSession vexa;
    ASSERT_TRUE(vexa.start()) << vexa.failure();
    ASSERT_TRUE(vexa.waitFor(pageOneShown, kStartBound)) << vexa.lookError();
    ASSERT_TRUE(vexa.press({"Escape"}));

    Cells green;
    int move = 216;
    int player = 1;
    int scores[3] = {0, 0, 0};
    std::set<int> moved;
    // A few turns, until both players have moved (doubles give extra turns).
    for (int turn = 1; turn <= 12 && (turn <= 4 || moved.size() < 2); ++turn, --move) {
        SCOPED_TRACE("move " + std::to_string(move));
        const auto choice = vexa.waitFor([&](const Picture& p) { return choiceShown(p) && shownMove(p) == move; });
        ASSERT_TRUE(choice) << "no choice for move " << move << " shown";
        EXPECT_EQ(shownPlayer(*choice), player);
        EXPECT_EQ(choice->ink(24, 1, 32), std::set<int>{player == 1 ? 11 : 13}) << "the player line's colour";
        EXPECT_EQ(shownScore(*choice, 1), scores[1]);
        EXPECT_EQ(shownScore(*choice, 2), scores[2]);
        int square = shownDice(*choice)->first;
        int line = shownDice(*choice)->second;
        EXPECT_EQ(choice->ink(26, 1, 33), std::set<int>{kYellow}) << "the dice line's colour";
        EXPECT_EQ(shownMarks(*choice), (std::vector<Mark>{{player, square, line}}));
        EXPECT_EQ(greenCells(*choice), green);
        const bool isDouble = square == line;
        std::cout << "move " << move << ": player " << player << " rolled " << square << " - " << line << "\n";

        // Any other key swaps square and line; a double has nothing to swap.
        if (!isDouble) {
            ASSERT_TRUE(vexa.press({"x"}));
            const Mark swapped{player, line, square};
            const auto toggled = vexa.waitFor([&](const Picture& p) {
                return shownDice(p) == std::pair{line, square} && shownMarks(p) == std::vector<Mark>{swapped};
            });
            ASSERT_TRUE(toggled) << "the toggle did not swap the dice and move the mark";
            std::swap(square, line);
        }

        ASSERT_TRUE(vexa.press({player == 1 ? "Return" : "Tab"}));
        const auto painted = vexa.waitFor([&](const Picture& p) { return greenCells(p).size() > green.size(); });
        ASSERT_TRUE(painted) << "no cell turned green";
        Cells expected = green;
        const Cell landed = firstFree(green, player, square, line);
        expected.insert(landed);
        EXPECT_EQ(greenCells(*painted), expected)
            << "expected the piece in square " << landed[0] << ", row " << landed[1] << ", column " << landed[2];
        if (shownMove(*painted) == move) {
            EXPECT_TRUE(shownMarks(*painted).empty()) << "the mark was not erased";
        }
        green = greenCells(*painted);

        moved.insert(player);
        if (isDouble) {
            ++scores[player];
        } else {
            player = 3 - player;
        }
    }
    vexa.server().closeWindow(vexa.window());
    EXPECT_EQ(vexa.program().wait(kStepBound), 0) << vexa.program().errorOutput();
}

}  // namespace
}  // namespace vexa::e2e
