// SPDX-License-Identifier: GPL-2.0-or-later
// Whose presses count when, and the game run with its seats.
#include "seats/seats.h"

#include "flow/program.h"
#include "platform/console.h"
#include "rules/final_scoring.h"
#include "rules/move_resolution.h"

namespace vexa {

Seats::Seats() : Seats(std::make_unique<PersonSeat>(), std::make_unique<PersonSeat>()) {}

Seats::Seats(std::unique_ptr<Seat> player1, std::unique_ptr<Seat> player2)
    : seats_{std::move(player1), std::move(player2)} {}

bool Seats::allHere() const { return seats_[0]->here() && seats_[1]->here(); }

void Seats::attach(Keyboard& keyboard) {
    keyboard_ = &keyboard;
    keyboard.setKeeper(this);
}

void Seats::choiceBegins(const GameState& visible) {
    mover_ = visible.currentPlayer;
    confirmKey_ = visible.confirmKey[mover_];
    progress_ = {};
    pressAt_ = kForever;
    seatOf(mover_).choiceBegins(visible);
    choice_ = visible;
    rulesLeft_ = 0;
    // What the person typed ahead would be read by this choice: it counts
    // as if he pressed it now (and a watcher sees what it does).
    if ((seatChooses() || watched()) && keyboard_ != nullptr) keyboard_->admitWaitingAgain();
    tell();
}

void Seats::gameBegins(bool rulesPages) {
    mover_ = 0;
    progress_ = {};
    rulesLeft_ = rulesPages ? 6 : 0;
    tell();
}

void Seats::tell() {
    if (!watcher_) return;
    Moment moment;
    if (mover_ == 0) {
        if (rulesLeft_ > 0) {
            moment.kind = Moment::Kind::kRulesPages;
            moment.rulesPage = 7 - rulesLeft_;
        }
        watcher_(moment);
        return;
    }
    moment.mover = mover_;
    moment.moverHere = seatOf(mover_).here();
    moment.game = choice_;
    if (progress_.swapped) swapAssignment(moment.game);
    if (progress_.stopped) {
        moment.kind = Moment::Kind::kStopped;
    } else if (progress_.askingStop) {
        moment.kind = Moment::Kind::kAskingStop;
        moment.askedHere = askedBy_ == Keyboard::kHere;
    } else if (!progress_.confirmed) {
        moment.kind = Moment::Kind::kChoice;
    } else if (choice_.movesLeft == 1) {
        // The turn that shows move 1 is the last, a double's too.
        moment.kind = Moment::Kind::kLastMove;
        startWalk(moment.game);
        resolveMove(moment.game);
        applyFinalScoring(moment.game);
    }
    watcher_(moment);
}

bool Seats::seatChooses() const {
    return mover_ != 0 && !seats_[static_cast<std::size_t>(mover_ - 1)]->here() && !progress_.over();
}

bool Seats::seatMayPress() const {
    // Only once the game has taken every key so far, and not while the
    // stop question waits for the person's answer.
    return seatChooses() && !progress_.askingStop && keyboard_ != nullptr && keyboard_->empty();
}

std::string_view Seats::admit(std::string_view key, int seat) {
    admitting_ = seat;
    if (!seatChooses()) return seat == Keyboard::kHere ? key : std::string_view{};
    // The stop question waits for the answer of whoever asked it: the seat
    // (someone far away in his own choice) answers as in a game of two
    // people; the person here in another seat's choice as below.
    if (progress_.askingStop && seat != askedBy_) return {};
    if (seat == mover_) return key;
    if (seat != Keyboard::kHere) return {};
    // The person here in another seat's choice: he may ask to stop and
    // answer; the answer that says no would choose, so it stands as a swap,
    // which the seat sees in the progress once the queue takes it.
    if (progress_.askingStop) return answerStops(key) ? key : std::string_view(kSwapKey);
    return meaningAtChoice(key, confirmKey_, false) == ChoiceKey::kAskStop ? key : std::string_view{};
}

void Seats::entered(std::string_view key) {
    // Every key that enters during a choice is read by it, in this order.
    const bool asking = progress_.askingStop;
    const bool over = progress_.over();
    if (mover_ != 0) takeChoiceKey(progress_, key, confirmKey_);
    if (!asking && progress_.askingStop) askedBy_ = admitting_;
    pressAt_ = kForever;
    if (mover_ == 0 && rulesLeft_ > 0) {
        // Each rules page reads one key: ESC skips the pages left.
        rulesLeft_ = key == "\x1b" ? 0 : rulesLeft_ - 1;
        tell();
    } else if (mover_ != 0 && !over) {
        tell();
    }
}

PitCycles Seats::nextPress(PitCycles now) {
    if (!seatMayPress()) {
        pressAt_ = kForever;
        return kForever;
    }
    if (pressAt_ == kForever) pressAt_ = seatOf(mover_).keyDue(now);
    return pressAt_;
}

void Seats::pressDue(PitCycles) {
    pressAt_ = kForever;
    if (seatMayPress()) seatOf(mover_).pressKey(*keyboard_, mover_, progress_);
}

void runGameWithSeats(Backend& backend, Seats& seats) {
    // The console holds a 300 KB picture: on the heap, so a small stack
    // limit still runs the game.
    const auto console = std::make_unique<Console>(backend);
    if (seats.allHere() && !seats.watched()) {
        runProgram(*console);
        return;
    }
    if (const PlayersLine* line = seats.playersLine()) console->showOverlay(*line);
    seats.attach(console->keyboard());
    seats.gameBegins(true);
    GameState state{};
    runGame(*console, state, {}, [&seats](const GameState& visible) { seats.choiceBegins(visible); });
}

}  // namespace vexa
