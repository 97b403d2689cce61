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

    std::array<std::unique_ptr<Seat>, 2> seats_;
    std::optional<PlayersLine> playersLine_;
    Keyboard* keyboard_ = nullptr;
    int mover_ = 0;  // whose choice began last; 0 before the first
    char confirmKey_ = 0;
    ChoiceProgress progress_;  // that choice as the keys the queue took make it
    int admitting_ = Keyboard::kHere;  // whose press the keyboard brings now
    int askedBy_ = Keyboard::kHere;    // whose key asked the stop question
    PitCycles pressAt_ = kForever;
};

// The program on `backend` with these seats: with two people exactly the
// game as designed. Ends through ProgramExit and never returns normally.
void runGameWithSeats(Backend& backend, Seats& seats);

}  // namespace vexa
