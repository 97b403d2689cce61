// SPDX-License-Identifier: GPL-2.0-or-later
// The mover's choice, key by key: what a key at the choice means (confirm,
// swap or ask to stop) and what the key that answers the stop question
// does. The choice loop on the screen and every seat that follows a choice
// from the keys the game takes use this one rule.
#pragma once

#include <string_view>

#include "rules/game_state.h"

namespace vexa {

// A key that only ever swaps at a choice, whoever moves.
inline constexpr const char* kSwapKey = "t";

enum class ChoiceKey {
    kConfirm,  // the mover's own confirm key: the assignment shown is played
    kSwap,     // any other key: the dice change places
    kAskStop,  // ESC: the stop question is asked
    kStop,     // SPACE answering the stop question: the game ends
};

// The answer to the stop question that ends the game: SPACE.
inline bool answerStops(std::string_view answer) { return answer == " "; }

// What `key` means at the choice of a mover whose confirm key is
// `confirmKey`. `answeringStop`: the stop question is on screen and this key
// answers it. SPACE then stops; any other key says no and is taken as the
// next choice key, ESC too (it swaps, it does not ask again).
ChoiceKey meaningAtChoice(std::string_view key, char confirmKey, bool answeringStop);

// A choice as the keys taken so far have made it.
struct ChoiceProgress {
    bool swapped = false;      // the dice have changed places an odd number of times
    bool askingStop = false;   // the stop question waits for its answer
    bool confirmed = false;
    bool stopped = false;

    bool over() const { return confirmed || stopped; }
};

// The next key of the choice, once it is over nothing changes.
ChoiceKey takeChoiceKey(ChoiceProgress& progress, std::string_view key, char confirmKey);

// The dice change places: the square die becomes the line die and back.
void swapAssignment(GameState& state);

}  // namespace vexa
