// SPDX-License-Identifier: GPL-2.0-or-later
// A game carried on from the state after a move shows the board exactly as
// the game showed it after that move, and plays on from there.
#include <gtest/gtest.h>

#include <random>

#include "flow/carry_on.h"
#include "screen/status_panel.h"
#include "tests/support/test_game.h"

namespace vexa {
namespace {

using testing::kReturn;
using testing::kTab;
using testing::TestGame;

// Pixel rows of one text row.
bool textRowDiffers(const Framebuffer& a, const Framebuffer& b, int textRow, std::string& where) {
    for (int y = (textRow - 1) * Framebuffer::kCellHeight; y < textRow * Framebuffer::kCellHeight; ++y) {
        for (int x = 0; x < Framebuffer::kWidth; ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                where = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") in text row " +
                        std::to_string(textRow) + ": " + std::to_string(a.pixel(x, y)) + " against " +
                        std::to_string(b.pixel(x, y));
                return true;
            }
        }
    }
    return false;
}

TEST(CarryOn, TheBoardSavingsAndPanelAreAsTheyStoodAfterTheMove) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        TestGame played;
        played.start();
        played.playBy([&random](TestGame& g) -> std::string {
            if (random() % 3 == 0) return "x";
            return g.state.currentPlayer == 1 ? kReturn : kTab;
        });
        for (int move = 1; move <= 215; ++move) {
            played.rollNext(static_cast<int>(random() % 6) + 1, static_cast<int>(random() % 6) + 1);
            ASSERT_TRUE(playTurn(played.console, played.state));
            if (move != 1 && move != 40 && move != 130 && move != 215) continue;
            SCOPED_TRACE("seed " + std::to_string(seed) + ", after move " + std::to_string(move));
            TestGame carried;
            GameState state = played.state;
            continueGame(carried.console, state);
            EXPECT_EQ(state, played.state) << "drawing changes nothing of the state";
            EXPECT_EQ(carried.console.screen().colour(), 15) << "as the instruction line leaves it";
            // The panel as the next turn shows it, on both (the played game's
            // next turn writes the same again). The dice line stays from the
            // last roll on one and is still to come on the other.
            GameState next = state;
            ASSERT_TRUE(beginNextTurn(next));
            refreshStatusPanel(played.console, next);
            refreshStatusPanel(carried.console, next);
            for (int row = 1; row <= Framebuffer::kRows; ++row) {
                std::string where;
                if (row == 26) continue;
                EXPECT_FALSE(textRowDiffers(played.console.screen(), carried.console.screen(), row, where)) << where;
            }
        }
    }
}

}  // namespace
}  // namespace vexa
