// SPDX-License-Identifier: GPL-2.0-or-later
// Who plays whom, in words: each seat and level.
#include "app/players.h"

#include <gtest/gtest.h>

namespace vexa::app {
namespace {

TEST(Players, WhoPlaysWhomNamesTheComputersSeatAndLevel) {
    struct Case {
        ComputerPlays plays;
        ComputerLevel level;
        const char* words;
    };
    const Case cases[] = {
        {ComputerPlays::kNobody, ComputerLevel::kStrong, ""},
        {ComputerPlays::kPlayer2, ComputerLevel::kStrong, "speler 1: jij, speler 2: de computer (sterk)"},
        {ComputerPlays::kPlayer1, ComputerLevel::kStrong, "speler 1: de computer (sterk), speler 2: jij"},
        {ComputerPlays::kBoth, ComputerLevel::kStrong, "speler 1 en 2: de computer (sterk)"},
        {ComputerPlays::kPlayer2, ComputerLevel::kEasy, "speler 1: jij, speler 2: de computer (makkelijk)"},
        {ComputerPlays::kBoth, ComputerLevel::kNormal, "speler 1 en 2: de computer (normaal)"},
    };
    for (const Case& c : cases) {
        const std::string words = whoPlaysWhom({c.plays, c.level});
        EXPECT_EQ(words, c.words);
        // Plain ASCII: libX11 leaks a little of every title it must convert.
        for (const char ch : words) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << words;
    }
}

}  // namespace
}  // namespace vexa::app
