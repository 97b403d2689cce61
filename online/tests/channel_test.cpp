// SPDX-License-Identifier: GPL-2.0-or-later
// A side's end of a game's channel: the order it takes the other side's
// messages in, and the page's words on a desktop's picture (what the page
// says, in the spoken language, in characters the screen's font has).
#include <gtest/gtest.h>

#include "online/channel.h"
#include "online/far_guest.h"
#include "tests/support/languages.h"

namespace vexa::online {
namespace {

TEST(MessageOrderTest, AKeySentAgainIsTakenOnceAndOnlyAKeyMayComeAfterALaterMessage) {
    // Key 9 taken, key 10 lost on its way, hello 11 taken.
    MessageOrder order;
    order.tookKey(9);
    order.took(11);
    struct Case {
        const char* what;
        char kind;
        double sequence;
        MessageOrder::Place place;
    };
    const Case cases[] = {
        {"the lost key, sent again after the later hello", 'k', 10, MessageOrder::kNew},
        {"the key taken, sent again", 'k', 9, MessageOrder::kAgain},
        {"a key older than the last one taken, never taken", 'k', 8, MessageOrder::kOld},
        {"a newer key", 'k', 12, MessageOrder::kNew},
        {"a hello older than the last message", 'h', 10, MessageOrder::kOld},
        {"the last hello again", 'h', 11, MessageOrder::kOld},
        {"a newer message", 'a', 12, MessageOrder::kNew},
    };
    for (const Case& c : cases) EXPECT_EQ(order.of(c.kind, c.sequence), c.place) << c.what;
    // Only the last keys taken are known again: an older one is out of order.
    for (double key = 100; key < 100 + MessageOrder::kKeysKept; ++key) order.tookKey(key);
    EXPECT_EQ(order.of('k', 100), MessageOrder::kAgain);
    EXPECT_EQ(order.of('k', 9), MessageOrder::kOld);
    EXPECT_EQ(MessageOrder().of('k', 0), MessageOrder::kOld) << "no key counts as taken before one is";
}

TEST(FarWordsTest, TheDesktopSaysItWaitsInThePagesWordsInTheScreensCharacters) {
    struct Case {
        const char* language;
        int player;
        bool connectionGone;
        const char* shown;
    };
    const Case cases[] = {
        {"nl", 2, false, "Wacht op speler 2 ... (niets meer gehoord)"},
        {"nl", 1, true, "Wacht op speler 1 ... (geen verbinding met de server)"},
        {"en", 2, false, "Waiting for player 2 ... (nothing heard for a while)"},
        {"en", 1, true, "Waiting for player 1 ... (no connection to the server)"},
    };
    for (const Case& c : cases) {
        const testing::Speaking speaking(c.language);
        EXPECT_EQ(waitingFor(c.player, c.connectionGone), c.shown) << c.language;
    }
    const testing::Speaking dutch("nl");
    EXPECT_EQ(pageWordsOnScreen("Wachten tot je medespeler terug is \u2026"), "Wachten tot je medespeler terug is ...");
    EXPECT_EQ(guestPlayers(), kGuestPlayers);
    const testing::Speaking english("en");
    EXPECT_EQ(guestPlayers(), "player 1: far away, player 2: you") << "the joining desktop's players line";
}

TEST(FarWordsTest, CodePage437FromUtf8) {
    EXPECT_EQ(cp437FromUtf8("speler 1: jij \u00b7 \u00e9\u00e9n"), "speler 1: jij \xFA \x82\x82n");
    EXPECT_EQ(cp437FromUtf8("a\u2026b"), std::nullopt) << "no ellipsis in the font";
    EXPECT_EQ(cp437FromUtf8("a\u2026b", '?'), "a?b");
    EXPECT_EQ(cp437FromUtf8("\xC3"), std::nullopt) << "cut short";
    EXPECT_EQ(cp437FromUtf8("\xFF" "a", '?'), std::nullopt) << "not UTF-8";
}

}  // namespace
}  // namespace vexa::online
