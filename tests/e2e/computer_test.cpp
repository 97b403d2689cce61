// SPDX-License-Identifier: GPL-2.0-or-later
// The computer in the real window: with --computer=both the window's title
// and the players line on the picture's bottom rows say who plays, the
// computer's keys move the game on by themselves, and the person can still
// end it. The whole game to its totals is played headless
// (ComputerSeat.PlayingBothItPlaysAWholeGameToItsTotals): a window shows
// nothing more of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "tests/e2e/steps.h"

namespace vexa::e2e {
namespace {

// The picture without the players line's cyan frame, so its text reads.
Picture withoutFrame(const Picture& p) {
    std::vector<std::uint8_t> colours(static_cast<std::size_t>(Picture::kWidth) * Picture::kHeight);
    for (int y = 0; y < Picture::kHeight; ++y) {
        for (int x = 0; x < Picture::kWidth; ++x) {
            colours[static_cast<std::size_t>(y) * Picture::kWidth + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>(p.at(x, y) == 3 ? 0 : p.at(x, y));
        }
    }
    return Picture(std::move(colours));
}

TEST(Computer, PlayingBothItsKeysMoveTheGameOnUnderItsPlayersLineInTheWindow) {
    VexaSession vexa;
    // No pauses: the computer's keys come as fast as the game takes them.
    ASSERT_TRUE(vexa.start({}, {}, {"--computer=both", "--level=makkelijk", "--computer-pause=0"},
                           "VEXA - speler 1 en 2: de computer (makkelijk)"))
        << vexa.failure();
    ASSERT_TRUE(vexa.waitFor(pageOneShown, kStartBound)) << vexa.lookError();
    ASSERT_TRUE(vexa.press({"Escape"}));
    // The move line counts down by itself, both players move.
    int lowest = 217;
    bool player1 = false, player2 = false;
    const auto moved = vexa.waitFor(
        [&](const Picture& p) {
            if (const auto move = shownMove(p)) lowest = std::min(lowest, *move);
            if (const auto player = shownPlayer(p)) (*player == 1 ? player1 : player2) = true;
            return lowest <= 213 && player1 && player2;
        },
        kStartBound);
    ASSERT_TRUE(moved) << "lowest move seen " << lowest << ", player 1 seen " << player1 << ", player 2 seen "
                       << player2;
    // Who plays whom, on the bottom rows of the full-screen window.
    EXPECT_EQ(withoutFrame(*moved).text(30, 22, 38), "speler 1 en 2: de computer (makkelijk)");
    EXPECT_EQ(moved->ink(29, 1, 80), std::set<int>{3});
    // The person's ESC asks to stop in the computer's game too; SPACE ends it.
    ASSERT_TRUE(vexa.press({"Escape"}));
    ASSERT_TRUE(vexa.waitFor([](const Picture& p) { return p.text(28, 1, 79) == kStopQuestion; }))
        << "no stop question";
    ASSERT_TRUE(vexa.press({"space"}));
    EXPECT_EQ(vexa.program().wait(kStepBound), 0) << vexa.program().errorOutput();
}

}  // namespace
}  // namespace vexa::e2e
