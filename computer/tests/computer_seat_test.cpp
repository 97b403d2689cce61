// SPDX-License-Identifier: GPL-2.0-or-later
// The computer in a seat: its choices arrive as keys through the game's
// queue at its pace, the person's keys never play for it, ESC still asks to
// stop, answered by the person, and who plays whom stands over the picture.
#include "computer/computer_seat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "computer/play.h"
#include "computer/simulation.h"
#include "computer/strategy.h"
#include "flow/program.h"
#include "flow/stop.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/png_writer.h"
#include "rules/dice_roll.h"
#include "screen/status_panel.h"
#include "seats/seats.h"
#include "tests/support/screen_text.h"

namespace vexa::computer {
namespace {

constexpr const char* kEsc = "\x1b";

// Swaps or not as told, and keeps what it was shown.
class ToldStrategy final : public Strategy {
public:
    explicit ToldStrategy(bool swap, std::vector<GameState>* shown = nullptr) : swap_(swap), shown_(shown) {}
    bool swap(const GameState& visible) override {
        if (shown_ != nullptr) shown_->push_back(visible);
        return swap_;
    }

private:
    bool swap_;
    std::vector<GameState>* shown_;
};

double secondsOf(PitCycles cycles) { return static_cast<double>(cycles) / static_cast<double>(kPitHz); }

// The computer in one seat, the person in the other, on a headless backend.
Seats seatsWith(ComputerPlays plays, const std::function<std::unique_ptr<Strategy>()>& strategy,
                double pause = kComputerPause) {
    const auto seat = [&](int player) -> std::unique_ptr<Seat> {
        if (!ComputerOption{plays}.playsFor(player)) return std::make_unique<PersonSeat>();
        return std::make_unique<ComputerSeat>(strategy(), pause);
    };
    return Seats(seat(1), seat(2));
}

struct Seated {
    Seated(ComputerPlays plays, bool swap)
        : seats(seatsWith(plays, [this, swap] { return std::make_unique<ToldStrategy>(swap, &shown); })) {
        seats.attach(console.keyboard());
    }

    // A turn's choice begins: player 1 moves first on dice `first`, `second`.
    GameState begin(int mover, int first, int second) {
        GameState s = initialState();
        if (mover == 2) s.currentPlayer = 1;
        beginTurn(s, first, second);
        seats.choiceBegins(s);
        return s;
    }
    // The keys the game reads, with the seconds since `from` at which it got them.
    std::pair<std::string, double> read(PitCycles from) {
        const std::string key = console.readKey();
        return {key, secondsOf(backend.now() - from)};
    }

    std::vector<GameState> shown;
    HeadlessBackend backend;
    Console console{backend};
    Seats seats;
};

TEST(ComputerSeat, ItsChoiceArrivesAsKeysThroughTheQueueAtItsPace) {
    struct Case {
        const char* what;
        int mover;
        int first, second;
        bool swap;
        std::vector<std::string> keys;
        std::vector<double> at;  // seconds after the choice began
    };
    const Case cases[] = {
        {"player 1 keeps", 1, 2, 5, false, {"\r"}, {0.8}},
        {"player 1 swaps", 1, 2, 5, true, {"t", "\r"}, {0.8, 1.6}},
        {"player 2 keeps", 2, 6, 1, false, {"\t"}, {0.8}},
        {"player 2 swaps", 2, 6, 1, true, {"t", "\t"}, {0.8, 1.6}},
        {"a double has nothing to swap", 2, 4, 4, true, {"\t"}, {0.8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Seated seat(c.mover == 1 ? ComputerPlays::kPlayer1 : ComputerPlays::kPlayer2, c.swap);
        const PitCycles start = seat.backend.now();
        const GameState visible = seat.begin(c.mover, c.first, c.second);
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            const auto [key, at] = seat.read(start);
            EXPECT_EQ(key, c.keys[i]);
            EXPECT_NEAR(at, c.at[i], 0.01);
        }
        // It saw the turn as the mover sees it, once.
        ASSERT_EQ(seat.shown.size(), 1u);
        EXPECT_EQ(seat.shown[0], visible);
        // After its confirm key the computer presses nothing more.
        EXPECT_THROW(seat.console.readKey(), ScriptExhausted);
    }
}

TEST(ComputerSeat, ThePersonsKeysNeverPlayForItButPassInHisOwnTurn) {
    // Typed ahead before the computer's choice began, and during it.
    Seated seat(ComputerPlays::kPlayer2, true);
    for (const char* key : {"\t", "\r", "x"}) seat.backend.press(key);
    seat.backend.waitUntil(seat.backend.now() + kPitHz / 10, {});
    const PitCycles start = seat.backend.now();
    seat.begin(2, 3, 5);
    for (double at : {0.2, 0.79, 0.81, 1.59}) seat.backend.pressAfter(at, at < 1 ? "\t" : "\r");
    seat.backend.pressAfter(2.0, "a");  // after its confirm key: the person's own again
    EXPECT_EQ(seat.read(start).first, "t");
    EXPECT_EQ(seat.read(start).first, "\t");
    const auto [after, at] = seat.read(start);
    EXPECT_EQ(after, "a");
    EXPECT_NEAR(at, 2.0, 0.01);

    // In the person's turn every key goes in as pressed, in order.
    seat.begin(1, 3, 5);
    for (const char* key : {"t", "\t", "\r"}) seat.backend.press(key);
    for (const char* key : {"t", "\t", "\r"}) EXPECT_EQ(seat.console.readKey(), key);
    EXPECT_EQ(seat.shown.size(), 1u);
}

// A game whose first turn (player 1's) is the computer's, and in which the
// person presses `keys` at the given seconds after its choice began.
struct FirstTurn {
    FirstTurn(bool swap, std::vector<std::pair<double, std::string>> keys)
        : seats(seatsWith(ComputerPlays::kPlayer1, [swap] { return std::make_unique<ToldStrategy>(swap); })),
          keys_(std::move(keys)) {
        seats.attach(console.keyboard());
        // Two different dice, whatever the rolling display makes of them.
        backend.scriptRandom({unitForDie(1), unitForDie(4)});
        backend.press(kEsc);  // skips the rules pages
        backend.watchPresents([this](const Framebuffer& shown, PitCycles) {
            if (testing::textAt(shown, 28, 1, 79) == kStopQuestion) asked = true;
        });
    }
    // Runs the game until the person has to move or it ends: the exit
    // status, or -1 when it waits for the person.
    int run() {
        try {
            runGame(console, state, [this](const GameState& s) { moves.push_back(s); },
                    [this](const GameState& s) {
                        if (visible.movesLeft == 0) {
                            visible = s;
                            choiceAt = backend.now();
                            for (const auto& [at, key] : keys_) backend.pressAfter(at, key);
                        }
                        seats.choiceBegins(s);
                    });
        } catch (const ProgramExit& exit) {
            return exit.status;
        } catch (const ScriptExhausted&) {
        }
        return -1;
    }
    std::string instructionRow() const { return testing::textAt(backend.presented(), 28, 1, 79); }

    HeadlessBackend backend;
    Console console{backend};
    Seats seats;
    bool asked = false;  // the stop question was shown
    GameState state{};
    GameState visible{};  // the computer's turn as it saw it
    PitCycles choiceAt = 0;
    std::vector<GameState> moves;

private:
    std::vector<std::pair<double, std::string>> keys_;
};

TEST(ComputerSeat, EscInItsTurnAsksToStopAndThePersonAnswers) {
    struct Case {
        const char* what;
        bool swap;           // the computer's choice
        const char* answer;  // the person's answer to the stop question
    };
    const Case cases[] = {
        {"a letter says no", false, "n"},
        {"the computer's own confirm key says no and confirms nothing", false, "\r"},
        {"ESC says no", true, kEsc},
        {"the other player's key says no", true, "\t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A key before the ESC is dropped; the ESC comes before the
        // computer's first key, and the next key answers.
        FirstTurn game(c.swap, {{0.3, "\r"}, {0.5, kEsc}, {1.4, c.answer}});
        EXPECT_EQ(game.run(), -1);
        EXPECT_TRUE(game.asked);
        EXPECT_EQ(game.instructionRow(), kInstructionLine);
        // The computer made its own choice, after the answer and a pause.
        ASSERT_EQ(game.moves.size(), 1u);
        const GameState& move = game.moves[0];
        EXPECT_EQ(move.squareDie, c.swap ? game.visible.secondDie : game.visible.firstDie);
        EXPECT_EQ(move.lineDie, c.swap ? game.visible.firstDie : game.visible.secondDie);
        EXPECT_GT(secondsOf(game.backend.now() - game.choiceAt), 1.4 + 0.8);
        // The person's turn follows.
        EXPECT_EQ(game.state.currentPlayer, 2);
    }

    // SPACE stops the game in the computer's turn: no move is made.
    FirstTurn game(false, {{0.5, kEsc}, {1.4, " "}});
    EXPECT_EQ(game.run(), 0);
    EXPECT_TRUE(game.asked);
    EXPECT_TRUE(game.moves.empty());
    EXPECT_EQ(game.instructionRow(), kStopQuestion);
}

// The game's screen beside what the backend shows, at each wait for the
// person. The computer decides at once (a coin), so the game goes quickly;
// the line's words are the program's (app/players.h, tested there).
TEST(ComputerSeat, WhoPlaysWhomStandsOnTheBottomRowsOfWhatIsShownOnly) {
    struct Case {
        const char* what;
        ComputerPlays plays;
        bool onPicture;
        std::string line;  // the players line read back, "" for none
    };
    const Case cases[] = {
        {"player 2, the usual choice", ComputerPlays::kPlayer2, true, "speler 1: jij, speler 2: de computer (sterk)"},
        {"player 1", ComputerPlays::kPlayer1, true, "speler 1: de computer (sterk), speler 2: jij"},
        {"both", ComputerPlays::kBoth, true, "speler 1 en 2: de computer (sterk)"},
        {"the backend shows it itself (the browser's page)", ComputerPlays::kPlayer2, false, ""},
    };
    constexpr int kLineTop = 28 * Framebuffer::kCellHeight;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessBackend backend;
        const ComputerOption option{c.plays, ComputerLevel::kStrong, 0.1};
        std::uint64_t coin = 7;
        Seats seats = seatsWith(c.plays, [&coin] { return makeRandom(++coin); }, option.pause);
        if (c.onPicture) seats.showPlayersLine(c.line);
        Console console(backend);
        if (const PlayersLine* line = seats.playersLine()) console.showOverlay(*line);
        seats.attach(console.keyboard());
        // Past the rules pages: the person's first two choices (the board),
        // or with the computer in both seats the totals at the game's end.
        backend.press(kEsc);
        int waits = 0;
        backend.setOnIdle([&] {
            ++waits;
            const Framebuffer& shown = backend.presented();
            const Framebuffer& game = console.screen();
            int differing = 0;
            for (int y = 0; y < Framebuffer::kHeight; ++y) {
                for (int x = 0; x < Framebuffer::kWidth; ++x) {
                    if ((y < kLineTop || !c.onPicture) && shown.pixel(x, y) != game.pixel(x, y)) ++differing;
                    // The game never draws there: its rows 29 and 30 stay black.
                    if (y >= kLineTop && game.pixel(x, y) != 0) ++differing;
                }
            }
            EXPECT_EQ(differing, 0) << "wait " << waits;
            const int length = c.onPicture ? static_cast<int>(c.line.size()) : Framebuffer::kColumns;
            const int column = (Framebuffer::kColumns - length) / 2 + 1;
            // Its text in light cyan, read past the cyan frame around it.
            const auto withoutFrame = [&](int x, int y) { return shown.pixel(x, y) == 3 ? 0 : shown.pixel(x, y); };
            const auto any = [&](int x, int y) { return shown.pixel(x, y); };
            EXPECT_EQ(testing::readText(withoutFrame, 30, column, length), c.onPicture ? c.line : std::string(80, ' '));
            if (c.onPicture) {
                EXPECT_EQ(testing::readInk(withoutFrame, 30, 1, 80), std::set<int>{11});
                EXPECT_EQ(testing::readInk(any, 30, 1, 80), (std::set<int>{3, 11}));
                EXPECT_EQ(testing::readInk(any, 29, 1, 80), std::set<int>{3});
            } else {
                EXPECT_TRUE(testing::readInk(any, 29, 1, 80).empty());
                EXPECT_TRUE(testing::readInk(any, 30, 1, 80).empty());
            }
            if (const char* dir = std::getenv("VEXA_PLAYERS_PNG"); dir != nullptr && c.onPicture) {
                savePng(std::string(dir) + "/players-" + std::to_string(static_cast<int>(c.plays)) + "-" +
                            std::to_string(waits) + ".png",
                        shown);
            }
            // Two choices of the person's, then the script ends.
            if (c.plays == ComputerPlays::kBoth) backend.press("k");
            else if (waits < 3) backend.press("\r");
        });
        GameState state{};
        try {
            runGame(console, state, {}, [&seats](const GameState& visible) { seats.choiceBegins(visible); });
        } catch (const ProgramExit&) {
        } catch (const ScriptExhausted&) {
        }
        EXPECT_GE(waits, c.plays == ComputerPlays::kBoth ? 1 : 3);
    }
}

TEST(ComputerSeat, PlayingBothItPlaysAWholeGameToItsTotals) {
    HeadlessBackend backend;
    backend.press(kEsc);  // the rules pages are the person's
    int personKeys = 0;
    std::string totals;
    backend.setOnIdle([&] {
        ++personKeys;
        const Framebuffer& screen = backend.presented();
        totals = testing::textAt(screen, 23, 62, 14) + "|" + testing::textAt(screen, 25, 62, 14) + "|" +
                 testing::textAt(screen, 27, 62, 14);
        backend.press("k");
    });
    int status = -1;
    try {
        Seats seats = seatsFor({ComputerPlays::kBoth, ComputerLevel::kEasy});
        runGameWithSeats(backend, seats);
    } catch (const ProgramExit& exit) {
        status = exit.status;
    }
    EXPECT_EQ(status, 0);
    // Nobody pressed a key between the rules pages and the totals.
    EXPECT_EQ(personKeys, 1);
    EXPECT_NE(totals.find("Tot. 2 :"), std::string::npos) << totals;
    EXPECT_NE(totals.find("Tot. 1 :"), std::string::npos) << totals;
    EXPECT_NE(totals.find("Bank   :"), std::string::npos) << totals;
    // 216 turns, each a one-second roll and at least the computer's pause.
    EXPECT_GT(secondsOf(backend.now()), 216 * 1.8);
}

}  // namespace
}  // namespace vexa::computer
