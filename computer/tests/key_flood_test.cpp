// SPDX-License-Identifier: GPL-2.0-or-later
// Key floods in the computer's turn: a held or hammered ESC (the page's Stop
// button too), alone or among other keys, fills the 15-key queue while the
// stop question reads a key only every half second. Once the presses stop
// the computer must move the assignment it chose, or the stop question must
// be on screen and answering it must let the computer go on.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "computer/computer_seat.h"
#include "computer/strategy.h"
#include "flow/program.h"
#include "flow/stop.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "rules/dice_roll.h"
#include "seats/seats.h"
#include "tests/support/screen_text.h"

namespace vexa::computer {
namespace {

constexpr const char* kEsc = "\x1b";

class ToldStrategy final : public Strategy {
public:
    explicit ToldStrategy(bool swap) : swap_(swap) {}
    bool swap(const GameState&) override { return swap_; }

private:
    bool swap_;
};

struct Flood {
    int computer = 1;  // the computer's player
    bool swap = false;  // the computer's choice
    double startAfter = 0;  // seconds after its choice began
    double gap = 0.005;     // seconds between presses
    std::vector<std::string> keys;
};

enum class Outcome { kMovedItsChoice, kMovedAnother, kFrozen, kStopped };

const char* nameOf(Outcome outcome) {
    switch (outcome) {
        case Outcome::kMovedItsChoice: return "moved its choice";
        case Outcome::kMovedAnother: return "moved another assignment";
        case Outcome::kFrozen: return "frozen";
        case Outcome::kStopped: return "stopped";
    }
    return "?";
}

PitCycles cyclesOf(double seconds) { return static_cast<PitCycles>(seconds * static_cast<double>(kPitHz)); }

// A game on the headless backend up to the computer's first move, the
// flood pressed in its first choice. The person moves first when the
// computer is player 2, with the confirm key.
Outcome play(const Flood& flood, bool* answered = nullptr) {
    HeadlessBackend backend;
    // Two different dice in each of the first two turns.
    backend.scriptRandom({unitForDie(1), unitForDie(4), unitForDie(2), unitForDie(6)});
    backend.press(kEsc);  // past the rules pages
    const auto seat = [&flood](int player) -> std::unique_ptr<Seat> {
        if (player != flood.computer) return std::make_unique<PersonSeat>();
        return std::make_unique<ComputerSeat>(std::make_unique<ToldStrategy>(flood.swap), kComputerPause);
    };
    Seats seats(seat(1), seat(2));
    const auto console = std::make_unique<Console>(backend);
    seats.attach(console->keyboard());
    GameState state{};
    GameState visible{};
    bool inItsChoice = false;
    bool moved = false;
    bool frozen = false;
    bool questionAnswered = false;
    PitCycles floodEnd = kForever;
    GameState move{};
    const auto questionShown = [&] { return testing::textAt(backend.presented(), 28, 1, 79) == kStopQuestion; };
    backend.setOnIdle([&] {
        if (moved) return;  // the person's turn after the computer's: the end
        if (!inItsChoice) {
            backend.press("\r");  // the person's own first move
            return;
        }
        // Only the person can end this wait, and no question is asked.
        if (!questionShown()) frozen = true;
    });
    backend.setOnQuietWait([&] {
        if (moved || !inItsChoice || backend.now() < floodEnd + cyclesOf(10)) return;
        // The queue has been read by now: the question stands until answered.
        if (questionShown() && !questionAnswered) {
            questionAnswered = true;
            backend.press("n");
        }
    });
    try {
        runGame(*console, state,
                [&](const GameState& s) {
                    if (inItsChoice && !moved) {
                        moved = true;
                        move = s;
                    }
                },
                [&](const GameState& s) {
                    if (s.currentPlayer == flood.computer && !inItsChoice) {
                        inItsChoice = true;
                        visible = s;
                        for (std::size_t i = 0; i < flood.keys.size(); ++i) {
                            backend.pressAfter(flood.startAfter + static_cast<double>(i) * flood.gap, flood.keys[i]);
                        }
                        floodEnd = backend.now() + cyclesOf(flood.startAfter +
                                                            static_cast<double>(flood.keys.size()) * flood.gap);
                        backend.setTimeLimit(floodEnd + cyclesOf(60));
                    }
                    seats.choiceBegins(s);
                });
    } catch (const ProgramExit&) {
        return Outcome::kStopped;
    } catch (const ScriptExhausted&) {
    } catch (const TimeLimitReached&) {
        frozen = true;
    }
    if (answered != nullptr) *answered = questionAnswered;
    if (!moved) return frozen ? Outcome::kFrozen : Outcome::kStopped;
    const bool swapped = move.squareDie != visible.firstDie;
    return swapped == flood.swap ? Outcome::kMovedItsChoice : Outcome::kMovedAnother;
}

std::vector<std::string> escapes(int count) { return std::vector<std::string>(static_cast<std::size_t>(count), kEsc); }

TEST(KeyFlood, HeldOrHammeredEscInTheComputersTurn) {
    struct Case {
        const char* what;
        Flood flood;
    };
    const Case cases[] = {
        {"one ESC", {1, true, 0.2, 0.005, escapes(1)}},
        {"17 ESC 5 ms apart, computer player 1", {1, false, 0.1, 0.005, escapes(17)}},
        {"17 ESC 5 ms apart, computer player 2", {2, false, 0.1, 0.005, escapes(17)}},
        {"19 ESC 40 ms apart (key repeat), computer player 1", {1, true, 0.1, 0.04, escapes(19)}},
        {"19 ESC 40 ms apart (key repeat), computer player 2", {2, true, 0.1, 0.04, escapes(19)}},
        {"60 ESC 5 ms apart after its swap", {1, true, 0.9, 0.005, escapes(60)}},
        {"ESC among the confirm keys", {2, false, 0.1, 0.01, {kEsc, "\t", kEsc, "\r", "\t", kEsc, "\t", "t"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_STREQ(nameOf(play(c.flood)), nameOf(Outcome::kMovedItsChoice));
    }
}

TEST(KeyFlood, SixHundredSeededFloodsOfEscAloneAndMixed) {
    const std::uint32_t seed = 19;
    std::printf("key floods: seed %u\n", seed);
    std::mt19937 random(seed);
    const auto uniform = [&](double low, double high) { return std::uniform_real_distribution<double>(low, high)(random); };
    const auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // Anything but SPACE, which would rightly stop the game when it answers.
    const std::vector<std::string> others = {"x", "\r", "\t", "t", "k", extendedKey(0x48)};
    // By kind: ESC alone, mixed.
    int frozen[2] = {0, 0};
    int wrong[2] = {0, 0};
    int stopped = 0;
    int answered = 0;  // the question stood once the presses stopped, and was answered
    for (int i = 0; i < 600; ++i) {
        Flood flood;
        flood.computer = between(1, 2);
        flood.swap = between(0, 1) == 1;
        flood.startAfter = uniform(0, 1.8);
        flood.gap = uniform(0.005, 0.3);
        const int count = between(1, 60);
        const bool mixed = i % 2 == 1;
        for (int k = 0; k < count; ++k) {
            flood.keys.push_back(!mixed || between(0, 1) == 0 ? kEsc : others[static_cast<std::size_t>(between(0, 5))]);
        }
        bool questionAnswered = false;
        const Outcome outcome = play(flood, &questionAnswered);
        if (questionAnswered) ++answered;
        if (outcome == Outcome::kFrozen) ++frozen[mixed ? 1 : 0];
        if (outcome == Outcome::kMovedAnother) ++wrong[mixed ? 1 : 0];
        if (outcome == Outcome::kStopped) ++stopped;
        if (outcome != Outcome::kMovedItsChoice) {
            ADD_FAILURE() << "flood " << i << ": computer player " << flood.computer << ", " << count << " keys"
                          << (mixed ? " (mixed)" : " (ESC)") << " " << static_cast<int>(flood.gap * 1000)
                          << " ms apart from " << flood.startAfter << " s: " << nameOf(outcome);
        }
    }
    std::printf("key floods: 600 (300 of ESC alone, 300 mixed): frozen %d (%d + %d), moved another assignment %d "
                "(%d + %d), stopped %d; the question stood and was answered in %d\n",
                frozen[0] + frozen[1], frozen[0], frozen[1], wrong[0] + wrong[1], wrong[0], wrong[1], stopped, answered);
}

}  // namespace
}  // namespace vexa::computer
