// SPDX-License-Identifier: GPL-2.0-or-later
// Who plays whom, in words: each seat and level.
#include "app/players.h"

#include <gtest/gtest.h>

#include "tests/support/languages.h"

namespace vexa::app {
namespace {

// Checks the sentence whoPlaysWhom makes from a seat and a level. The words follow the language
// spoken at the time of the call, so the later test holds a Speaking object while it asks, and the
// first, which sets none, expects Dutch. Exact words are compared for Dutch and English; the pass
// over every language checks length, filled placeholders and plain ASCII.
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

// In every language each line fits the picture's bottom row inside its
// frame (78 columns); English says the same as the Dutch.
TEST(Players, WhoPlaysWhomInEveryLanguageFitsTheBottomRow) {
    for (const std::string& language : testing::everyLanguage()) {
        const testing::Speaking speaking{language};
        // kNobody is left out: its line is empty and would pass the checks below without showing
        // anything.
        for (const ComputerPlays plays : {ComputerPlays::kPlayer1, ComputerPlays::kPlayer2, ComputerPlays::kBoth}) {
            for (const ComputerLevel level : {ComputerLevel::kEasy, ComputerLevel::kNormal, ComputerLevel::kStrong}) {
                const std::string words = whoPlaysWhom({plays, level});
                EXPECT_LE(words.size(), 78u) << language << ": " << words;
                // A brace left in the words is a placeholder such as {1} that was not filled in.
                EXPECT_EQ(words.find('{'), std::string::npos) << language << ": " << words;
                // The cast matters where char is signed: byte 0xC3 would be -61 and pass as below
                // 0x80. With ASCII alone, the size in bytes checked above is also the number of
                // columns.
                for (const char ch : words) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << words;
            }
        }
    }
    const testing::Speaking english{"en"};
    EXPECT_EQ(whoPlaysWhom({ComputerPlays::kPlayer2, ComputerLevel::kStrong}), "player 1: you, player 2: the computer (strong)");
    EXPECT_EQ(whoPlaysWhom({ComputerPlays::kPlayer1, ComputerLevel::kEasy}), "player 1: the computer (easy), player 2: you");
    EXPECT_EQ(whoPlaysWhom({ComputerPlays::kBoth, ComputerLevel::kNormal}), "players 1 and 2: the computer (normal)");
}

}  // namespace
}  // namespace vexa::app
