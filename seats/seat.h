// SPDX-License-Identifier: GPL-2.0-or-later
// Who presses a player's keys: the person at this keyboard, the computer,
// or (a small part each) someone far away or a saved game carried on.
#pragma once

#include "platform/keyboard.h"
#include "platform/pit_time.h"
#include "rules/choice_step.h"
#include "rules/game_state.h"

namespace vexa {

class Seat {
public:
    virtual ~Seat() = default;

    // The person at this keyboard presses this player's keys: his presses
    // count in the player's own choices, and the seat presses none itself.
    virtual bool here() const { return false; }

    // A choice of this seat's player begins: what the mover sees, once the
    // dice are rolled and the doubles rule has run.
    virtual void choiceBegins(const GameState& visible) = 0;

    // The game waits for this seat's next key at its choice and has taken
    // every key so far, since `since`: when the seat presses (kForever: not
    // on its own).
    virtual PitCycles keyDue(PitCycles since) = 0;

    // That time has come. `progress` is the choice as the game has taken
    // the keys so far (not as the seat meant it); the seat presses its key
    // as `player`'s seat through the keyboard, which says whether it counted.
    virtual void pressKey(Keyboard& keyboard, int player, const ChoiceProgress& progress) = 0;
};

// The person at this keyboard: the backend brings his presses.
class PersonSeat final : public Seat {
public:
    bool here() const override { return true; }
    void choiceBegins(const GameState&) override {}
    PitCycles keyDue(PitCycles) override { return kForever; }
    void pressKey(Keyboard&, int, const ChoiceProgress&) override {}
};

}  // namespace vexa
