// SPDX-License-Identifier: GPL-2.0-or-later
// The doubles rule: the dice's places, the extra turn, the point and the cue.
#include <gtest/gtest.h>

#include "rules/doubles_rule.h"

namespace vexa {
namespace {

TEST(DoublesRule, ADoubleGivesAnExtraTurnAPointAndItsCue) {
    struct Case {
        int player, first, second;
        const char* cue;
        bool doubled;
    };
    const Case cases[] = {
        {1, 4, 4, kDoubleCuePlayer1, true},
        {2, 1, 1, kDoubleCuePlayer2, true},
        {1, 2, 5, kPlainCuePlayer1, false},
        {2, 6, 3, kPlainCuePlayer2, false},
    };
    for (const Case& c : cases) {
        GameState s{};
        s.currentPlayer = static_cast<std::int16_t>(c.player);
        s.extraTurn = c.doubled ? 0 : 1;  // every roll sets it afresh
        s.firstDie = static_cast<std::int16_t>(c.first);
        s.secondDie = static_cast<std::int16_t>(c.second);

        const DoublesOutcome outcome = applyDoublesRule(s);

        EXPECT_EQ(s.squareDie, c.first);
        EXPECT_EQ(s.lineDie, c.second);
        EXPECT_EQ(s.extraTurn, c.doubled ? 1 : 0);
        EXPECT_EQ(s.scores(c.player), c.doubled ? 1 : 0);
        EXPECT_EQ(s.scores(otherPlayer(c.player)), 0);
        EXPECT_EQ(outcome.isDouble, c.doubled);
        EXPECT_STREQ(outcome.cue, c.cue);
    }
}

}  // namespace
}  // namespace vexa
