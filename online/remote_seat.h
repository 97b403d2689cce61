// SPDX-License-Identifier: GPL-2.0-or-later
// The one far away in a player's seat: his presses come over the network
// and the backend puts them into the keyboard as his player's, so the
// seat itself presses nothing; the keeper lets them count only in his own
// choices, as the computer's, and lets him answer the stop question he
// asked.
#pragma once

#include "seats/seat.h"

namespace vexa::online {

class RemoteSeat final : public Seat {
public:
    void choiceBegins(const GameState&) override {}
    PitCycles keyDue(PitCycles) override { return kForever; }
    void pressKey(Keyboard&, int, const ChoiceProgress&) override {}
};

// Who plays whom, as each side's page says it.
inline constexpr const char* kInviterPlayers = "speler 1: jij \xC2\xB7 speler 2: op afstand";

}  // namespace vexa::online
