// SPDX-License-Identifier: GPL-2.0-or-later
// The computer in a player's seat: it sees the choice as the mover sees it,
// decides with its strategy and presses its keys at a pace a person can
// follow, each `pause` seconds after the game took the one before. What it
// presses follows the choice as the game took the keys (a person's answer
// to the stop question may have swapped), never what it meant to press.
#pragma once

#include <memory>

#include "rules/game_state.h"
#include "seats/seat.h"

namespace vexa::computer {

class Strategy;

class ComputerSeat final : public Seat {
public:
    ComputerSeat(std::unique_ptr<Strategy> strategy, double pause);
    ~ComputerSeat() override;

    void choiceBegins(const GameState& visible) override;
    PitCycles keyDue(PitCycles since) override;
    void pressKey(Keyboard& keyboard, int player, const ChoiceProgress& progress) override;

private:
    std::unique_ptr<Strategy> strategy_;
    PitCycles pause_;
    GameState visible_{};
    bool decided_ = false;
    bool wantSwap_ = false;
};

}  // namespace vexa::computer
