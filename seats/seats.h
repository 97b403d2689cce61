// SPDX-License-Identifier: GPL-2.0-or-later
// The seats of a game and their keeper: which seat presses each player's
// keys, and whose presses count when. In a choice of a seat that is not the
// person here (the computer's), the person's keys never choose for it: his
// ESC still asks to stop and his next key answers, SPACE stopping and any
// other counting as a swap; only that seat's own keys choose, one at a time
// once the game has taken the previous one. A seat that asks to stop in its own
// choice (someone far away) answers its question itself, and the person
// here does not. Outside such a choice the
// person here presses as in a game of two people.
//
// How a program runs a game with seats, on any backend:
//     Seats seats = computer::seatsFor(option);   // or Seats(seat1, seat2)
//     seats.showPlayersLine(words);               // only where nothing else shows them
//     runGameWithSeats(backend, seats);           // ends through ProgramExit
// On the headless backend script the person's keys as for any game
// (backend.press, pressAt, setOnIdle ...); the computer's keys come from its
// seat, on the backend's virtual clock. A test that watches each move runs
// flow's runGame on its own console instead, with seats.attach(console.keyboard())
// and seats.choiceBegins as the choice observer, as runGameWithSeats does.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/keyboard.h"
#include "rules/choice_step.h"
#include "rules/game_state.h"
#include "seats/players_line.h"
#include "seats/seat.h"

namespace vexa {

// What the players can do now, as the keys the game took make it: for a
// page that shows only the buttons that act, and says how the game ended.
struct Moment {
    enum class Kind {
        kRulesPages,    // a key turns the page, ESC skips the rest
        kBetween,       // nothing to choose: set-up, the roll, a move on show
        kChoice,        // the mover chooses square and line
        kAskingStop,    // SPACE stops, any other key says no and counts at the choice
        kLastMove,      // the last move is confirmed: its totals follow
        kStopped,       // a stop was confirmed
    };
    Kind kind = Kind::kBetween;
    int rulesPage = 0;       // kRulesPages: the page the next key ends, 1 to 6
    int mover = 0;           // kChoice, kAskingStop: whose choice
    bool moverHere = false;  // that mover's keys are pressed at this keyboard
    bool askedHere = false;  // kAskingStop: the person here asked it and answers
    // kChoice, kAskingStop: the state at the choice with the assignment
    // the keys left (squareDie, lineDie); kLastMove: after the move, with
    // the final totals.
    GameState game{};
};
using MomentWatcher = std::function<void(const Moment&)>;

class Seats final : public Keyboard::Keeper {
public:
    // Two people at this keyboard: the game exactly as designed.
    Seats();
    Seats(std::unique_ptr<Seat> player1, std::unique_ptr<Seat> player2);
    Seats(Seats&&) = default;
    Seats& operator=(Seats&&) = default;

    // Both seats are the person here: nothing to keep.
    bool allHere() const;

    // Who plays whom, shown over the picture's bottom rows.
    void showPlayersLine(std::string words) { playersLine_.emplace(std::move(words)); }
    const PlayersLine* playersLine() const { return playersLine_ ? &*playersLine_ : nullptr; }

    // From now on the seats keep `keyboard`: the game's, which the backend fills.
    void attach(Keyboard& keyboard);
    // The flow's choice observer: the mover's choice begins.
    void choiceBegins(const GameState& visible);

    // Told every moment from now on. A watched game is kept (attached) even
    // when both seats are here; the keys count as without it.
    void watch(MomentWatcher watcher) { watcher_ = std::move(watcher); }
    bool watched() const { return static_cast<bool>(watcher_); }
    // The game begins: with its rules pages (a new game) or without (one
    // carried on).
    void gameBegins(bool rulesPages);

    // Keyboard::Keeper.
    std::string_view admit(std::string_view key, int seat) override;
    void entered(std::string_view key) override;
    PitCycles nextPress(PitCycles now) override;
    void pressDue(PitCycles now) override;

private:
    Seat& seatOf(int player) { return *seats_[static_cast<std::size_t>(player - 1)]; }
    // A choice of a seat that is not the person here is under way.
    bool seatChooses() const;
    bool seatMayPress() const;
    void tell();

    std::array<std::unique_ptr<Seat>, 2> seats_;
    std::optional<PlayersLine> playersLine_;
    Keyboard* keyboard_ = nullptr;
    int mover_ = 0;  // whose choice began last; 0 before the first
    char confirmKey_ = 0;
    ChoiceProgress progress_;  // that choice as the keys the queue took make it
    int admitting_ = Keyboard::kHere;  // whose press the keyboard brings now
    int askedBy_ = Keyboard::kHere;    // whose key asked the stop question
    PitCycles pressAt_ = kForever;
    MomentWatcher watcher_;
    int rulesLeft_ = 0;  // rules pages still to end with a key
    GameState choice_{};  // the choice under way as the mover saw it begin
};

// The program on `backend` with these seats: with two people exactly the
// game as designed. Ends through ProgramExit and never returns normally.
void runGameWithSeats(Backend& backend, Seats& seats);

}  // namespace vexa
