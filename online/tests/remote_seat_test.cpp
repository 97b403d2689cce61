// SPDX-License-Identifier: GPL-2.0-or-later
// Someone far away in player 2's seat: his keys count only in his own
// choices, and a stop question is answered by whoever asked it.
#include "online/remote_seat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "seats/seats.h"
#include "tests/support/test_game.h"

namespace vexa::online {
namespace {

using testing::choiceOf;
using testing::drain;

// Plays short series of key presses from both seats against a keyboard with a local and a far
// player, and checks which presses are accepted and what the game then reads. Each case names
// whose choice it is, presses keys in order and compares the drained queue at the end.
constexpr const char* kEsc = "\x1b";
constexpr int kFar = 2;

struct Press {
    const char* key;
    int seat;
    // What press() must return; an accepted key may still reach the game as a different one.
    bool taken;
};

struct Case {
    const char* what;
    int mover;
    std::vector<Press> presses;
    std::vector<std::string> queued;  // what the game reads, in order
};

TEST(RemoteSeat, EachPlaysOnlyHisOwnChoiceAndWhoeverAskedToStopAnswers) {
    const std::vector<Case> cases = {
        {"in the inviter's choice the far one's keys do nothing, his ESC neither", 1,
         {{"t", kFar, false}, {kEsc, kFar, false}, {"\r", kFar, false}, {"t", Keyboard::kHere, true}},
         {"t"}},
        {"in his own choice his keys choose; the inviter's do not", 2,
         {{"t", Keyboard::kHere, false}, {"t", kFar, true}, {"\t", kFar, true}},
         {"t", "\t"}},
        {"he asks to stop and says no: his answer is his next key, the inviter's does not count", 2,
         {{kEsc, kFar, true}, {" ", Keyboard::kHere, false}, {"x", Keyboard::kHere, false}, {"\t", kFar, true}},
         {kEsc, "\t"}},
        {"he asks to stop and says yes", 2,
         {{kEsc, kFar, true}, {" ", kFar, true}},
         {kEsc, " "}},
        {"the inviter asks in the far one's choice: only the inviter answers, his no a swap", 2,
         {{kEsc, Keyboard::kHere, true}, {" ", kFar, false}, {"\t", Keyboard::kHere, true}, {"t", kFar, true}},
         {kEsc, "t", "t"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // New seats and a new keyboard for each case, so no open stop question carries over into
        // the next.
        Seats seats(std::make_unique<PersonSeat>(), std::make_unique<RemoteSeat>());
        Keyboard keyboard;
        seats.attach(keyboard);
        seats.choiceBegins(choiceOf(c.mover));
        for (const Press& press : c.presses) {
            EXPECT_EQ(keyboard.press(press.key, press.seat), press.taken) << "key " << int(press.key[0]) << " seat " << press.seat;
        }
        // In the last case the inviter's Tab is accepted as his no but read as "t"; the far one's
        // own "t" follows, which gives ESC, "t", "t".
        EXPECT_EQ(drain(keyboard), c.queued);
    }
}

}  // namespace
}  // namespace vexa::online
