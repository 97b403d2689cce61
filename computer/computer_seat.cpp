// SPDX-License-Identifier: GPL-2.0-or-later
// The computer's choice as paced key presses.
#include "computer/computer_seat.h"

#include <cmath>

#include "computer/strategy.h"

namespace vexa::computer {

ComputerSeat::ComputerSeat(std::unique_ptr<Strategy> strategy, double pause)
    : strategy_(std::move(strategy)), pause_(std::llround(pause * static_cast<double>(kPitHz))) {}

ComputerSeat::~ComputerSeat() = default;

void ComputerSeat::choiceBegins(const GameState& visible) {
    visible_ = visible;
    decided_ = false;
}

PitCycles ComputerSeat::keyDue(PitCycles since) {
    // The thinking falls inside the pause, so the pace does not depend on it.
    if (!decided_) {
        wantSwap_ = strategy_->swap(visible_);
        decided_ = true;
    }
    return since + pause_;
}

void ComputerSeat::pressKey(Keyboard& keyboard, int player, const ChoiceProgress& progress) {
    // A double looks the same either way round: nothing to swap.
    const bool swap = wantSwap_ != progress.swapped && visible_.firstDie != visible_.secondDie;
    const char confirm = visible_.confirmKey[player];
    // Whether the queue took it shows in the progress: a key not taken is
    // pressed again after the next pause.
    keyboard.press(swap ? std::string_view(kSwapKey) : std::string_view(&confirm, 1), player);
}

}  // namespace vexa::computer
