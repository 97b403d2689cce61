// SPDX-License-Identifier: GPL-2.0-or-later
// The computer in the real window: with --computer=both the game plays
// itself from the first move to the final totals.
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

bool totalsShown(const Picture& p) {
    return p.text(23, 62, 9) == "Bank   : " && p.text(25, 62, 9) == "Tot. 1 : " && p.text(27, 62, 9) == "Tot. 2 : ";
}

TEST(Computer, PlayingBothItPlaysAWholeGameToItsTotalsInTheWindow) {
    VexaSession vexa;
    // No pauses, so the game takes its 216 rolls and cues (some five minutes).
    ASSERT_TRUE(vexa.start({}, {}, {"--computer=both", "--level=makkelijk", "--computer-pause=0"},
                           "VEXA - speler 1 en 2: de computer (makkelijk)"))
        << vexa.failure();
    ASSERT_TRUE(vexa.waitFor(pageOneShown, kStartBound)) << vexa.lookError();
    ASSERT_TRUE(vexa.press({"Escape"}));
    // The move line counts down by itself, both players move.
    int lowest = 217;
    bool player1 = false, player2 = false;
    const auto end = vexa.waitFor(
        [&](const Picture& p) {
            if (const auto move = shownMove(p)) lowest = std::min(lowest, *move);
            if (const auto player = shownPlayer(p)) (*player == 1 ? player1 : player2) = true;
            return totalsShown(p);
        },
        milliseconds(12 * 60 * 1000));
    ASSERT_TRUE(end) << "no totals; lowest move seen " << lowest;
    EXPECT_LE(lowest, 3);
    EXPECT_TRUE(player1 && player2);
    // Who plays whom, on the bottom rows of the full-screen window.
    EXPECT_EQ(withoutFrame(*end).text(30, 22, 38), "speler 1 en 2: de computer (makkelijk)");
    EXPECT_EQ(end->ink(29, 1, 80), std::set<int>{3});
    // The totals wait for the person's key, as in any game.
    ASSERT_TRUE(vexa.press({"x"}));
    EXPECT_EQ(vexa.program().wait(kStepBound), 0) << vexa.program().errorOutput();
}

}  // namespace
}  // namespace vexa::e2e
