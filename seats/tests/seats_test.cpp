// SPDX-License-Identifier: GPL-2.0-or-later
// The seats' keeper: whose presses count when; and a game of two people run
// with seats is the game as designed, to the tone and the picture.
#include "seats/seats.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/program.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "tests/support/test_game.h"

namespace vexa {
namespace {

using testing::choiceOf;
using testing::drain;

constexpr const char* kEsc = "\x1b";

// A seat that presses nothing on its own: the test presses for it.
class QuietSeat final : public Seat {
public:
    void choiceBegins(const GameState&) override { ++choices; }
    PitCycles keyDue(PitCycles) override { return kForever; }
    void pressKey(Keyboard&, int, const ChoiceProgress&) override {}
    int choices = 0;
};

TEST(Seats, WhosePressesCountWhen) {
    auto far = std::make_unique<QuietSeat>();
    QuietSeat& seat2 = *far;
    Seats seats(std::make_unique<PersonSeat>(), std::move(far));
    EXPECT_FALSE(seats.allHere());
    Keyboard keyboard;
    seats.attach(keyboard);

    // Before any choice (the rules pages): the person's keys, not the seat's.
    EXPECT_TRUE(keyboard.press("a"));
    EXPECT_FALSE(keyboard.press("b", 2));
    EXPECT_EQ(drain(keyboard), (std::vector<std::string>{"a"}));

    // The person's own choice: his keys count as pressed.
    seats.choiceBegins(choiceOf(1));
    EXPECT_TRUE(keyboard.press("t"));
    EXPECT_FALSE(keyboard.press("\t", 2));
    EXPECT_TRUE(keyboard.press("\r"));
    EXPECT_EQ(drain(keyboard), (std::vector<std::string>{"t", "\r"}));

    // Typed ahead into the seat's turn: only ESC stays, then the answer as a swap.
    EXPECT_TRUE(keyboard.press("\t"));
    EXPECT_TRUE(keyboard.press(kEsc));
    EXPECT_TRUE(keyboard.press("\t"));
    seats.choiceBegins(choiceOf(2));
    EXPECT_EQ(seat2.choices, 1);
    EXPECT_EQ(drain(keyboard), (std::vector<std::string>{kEsc, kSwapKey}));

    // The seat's choice: its keys count; the person's only ask to stop.
    seats.choiceBegins(choiceOf(2));
    EXPECT_FALSE(keyboard.press("\t"));
    EXPECT_FALSE(keyboard.press("x"));
    EXPECT_FALSE(keyboard.press("x", 1));  // another seat's
    EXPECT_TRUE(keyboard.press("t", 2));
    EXPECT_TRUE(keyboard.press(kEsc));
    // The stop question waits for the person: the seat may not answer it.
    EXPECT_FALSE(keyboard.press("\t", 2));
    EXPECT_TRUE(keyboard.press("\t"));  // his "no": a swap, not the seat's confirm
    EXPECT_TRUE(keyboard.press(kEsc));
    EXPECT_TRUE(keyboard.press(" "));  // SPACE answers yes
    EXPECT_EQ(drain(keyboard), (std::vector<std::string>{"t", kEsc, kSwapKey, kEsc, " "}));

    // Its confirm key ends its choice: the person's keys count again.
    seats.choiceBegins(choiceOf(2));
    EXPECT_TRUE(keyboard.press("\t", 2));
    EXPECT_TRUE(keyboard.press("x"));
    EXPECT_FALSE(keyboard.press("t", 2));
    EXPECT_EQ(drain(keyboard), (std::vector<std::string>{"\t", "x"}));
    // The keyboard counted every press, taken or not.
    EXPECT_EQ(keyboard.presses(), 20u);
}

TEST(Seats, AFullQueueRefusesAPressAndTheKeeperSeesOnlyWhatItTook) {
    Seats seats(std::make_unique<PersonSeat>(), std::make_unique<QuietSeat>());
    Keyboard keyboard;
    seats.attach(keyboard);
    seats.choiceBegins(choiceOf(2));
    // A held ESC: ESC, its answer as a swap, ESC ... until the queue is full.
    int taken = 0;
    for (int i = 0; i < 40; ++i) taken += keyboard.press(kEsc) ? 1 : 0;
    EXPECT_EQ(taken, 15);
    EXPECT_EQ(keyboard.refused(), 25u);
    // The fifteenth key was an ESC: the question waits for the person, so
    // the seat may not press, and the answer after reading is his.
    EXPECT_FALSE(keyboard.press("\t", 2));
    drain(keyboard);
    EXPECT_TRUE(keyboard.press("n"));
    EXPECT_EQ(keyboard.take(), kSwapKey);
    EXPECT_TRUE(keyboard.press("\t", 2));
}

// A short game of two people, stopped after some moves, with its tones,
// its presses and what the queue made of them, and its last picture.
struct Record {
    std::vector<TonePart> tones;
    std::vector<std::string> accepted;
    PitCycles end = 0;
    std::vector<std::uint8_t> picture;
};

Record playTwoPeople(bool withSeats, bool watched = false) {
    HeadlessBackend backend;
    backend.setTimeLimit(secondsToCycles(3600));
    backend.press(kEsc);
    int idles = 0;
    backend.setOnIdle([&] {
        ++idles;
        static const char* const kKeys[] = {"\r", "t", "\t", "\r", "\t", "x", "\t"};
        // The stop question blinks on the clock: its answer comes after a while.
        if (idles % 10 == 5 || idles == 40) {
            backend.press(kEsc);
            backend.pressAfter(0.7, idles == 40 ? " " : "n");
        } else {
            backend.press(kKeys[idles % 7]);
        }
    });
    try {
        if (withSeats) {
            Seats seats;
            int moments = 0;
            if (watched) seats.watch([&moments](const Moment&) { ++moments; });
            runGameWithSeats(backend, seats);
        } else {
            const auto console = std::make_unique<Console>(backend);
            runProgram(*console);
        }
    } catch (const ProgramExit&) {
    }
    Record record{backend.tones(), backend.acceptedKeys(), backend.now(), {}};
    const Framebuffer& shown = backend.presented();
    record.picture.assign(shown.data(), shown.data() + Framebuffer::kWidth * Framebuffer::kHeight);
    return record;
}

TEST(Seats, TwoPeopleWithSeatsPlayTheGameAsDesigned) {
    const Record plain = playTwoPeople(false);
    EXPECT_GT(plain.accepted.size(), 30u);
    // Watched for the page's buttons too: the seats keep the keyboard then.
    for (const bool watched : {false, true}) {
        const Record seated = playTwoPeople(true, watched);
        EXPECT_EQ(seated.tones, plain.tones) << watched;
        EXPECT_EQ(seated.accepted, plain.accepted) << watched;
        EXPECT_EQ(seated.end, plain.end) << watched;
        EXPECT_EQ(seated.picture, plain.picture) << watched;
    }
}

// The moments a watcher is told, as the keys the queue took make them.
TEST(Seats, AWatcherIsToldEachMomentAsTheKeysMakeIt) {
    auto computer = std::make_unique<QuietSeat>();
    Seats seats(std::make_unique<PersonSeat>(), std::move(computer));
    std::vector<Moment> told;
    seats.watch([&told](const Moment& m) { told.push_back(m); });
    Keyboard keyboard;
    seats.attach(keyboard);
    using Kind = Moment::Kind;
    const auto last = [&told] { return told.back(); };

    // The rules pages: each key ends one, ESC the rest.
    seats.gameBegins(true);
    EXPECT_EQ(last().kind, Kind::kRulesPages);
    EXPECT_EQ(last().rulesPage, 1);
    keyboard.press("a");
    EXPECT_EQ(last().rulesPage, 2);
    keyboard.press(kEsc);
    EXPECT_EQ(last().kind, Kind::kBetween);
    // Six pages without ESC end the same way.
    seats.gameBegins(true);
    for (int page = 1; page <= 6; ++page) keyboard.press("x");
    EXPECT_EQ(last().kind, Kind::kBetween);
    drain(keyboard);

    // Player 1's choice (here) with 3 and 5: a swap, the question, no, yes.
    GameState choice = choiceOf(1);
    choice.firstDie = choice.squareDie = 3;
    choice.secondDie = choice.lineDie = 5;
    seats.choiceBegins(choice);
    EXPECT_EQ(last().kind, Kind::kChoice);
    EXPECT_TRUE(last().moverHere);
    EXPECT_EQ(last().game.squareDie, 3);
    keyboard.press("t");
    EXPECT_EQ(last().game.squareDie, 5);
    EXPECT_EQ(last().game.lineDie, 3);
    keyboard.press(kEsc);
    EXPECT_EQ(last().kind, Kind::kAskingStop);
    EXPECT_TRUE(last().askedHere);
    keyboard.press("t");  // no, and a swap
    keyboard.press("t");
    EXPECT_EQ(last().kind, Kind::kChoice);
    EXPECT_EQ(last().game.squareDie, 5) << "two swaps after the question leave the choice";
    keyboard.press(kEsc);
    keyboard.press(" ");
    EXPECT_EQ(last().kind, Kind::kStopped);
    drain(keyboard);

    // Keys typed ahead into a choice count in it.
    keyboard.press("t");
    seats.choiceBegins(choice);
    EXPECT_EQ(last().game.squareDie, 5);
    drain(keyboard);

    // The computer's choice: not here.
    seats.choiceBegins(choiceOf(2));
    EXPECT_FALSE(last().moverHere);

    // The last move: confirmed, its totals follow (the savings are the opponent's).
    choice.movesLeft = 1;
    choice.scores(1) = 40;
    choice.scores(2) = 38;
    choice.board(savingsSquareOf(1), 1, 1) = 4;
    seats.choiceBegins(choice);
    const std::size_t before = told.size();
    keyboard.press("\r");
    ASSERT_EQ(told.size(), before + 1);
    EXPECT_EQ(last().kind, Kind::kLastMove);
    EXPECT_EQ(last().game.scores(1), 40);
    EXPECT_EQ(last().game.scores(2), 38 + 4);
    // Keys after the choice is over tell nothing new.
    keyboard.press("t");
    EXPECT_EQ(told.size(), before + 1);
}

}  // namespace
}  // namespace vexa
