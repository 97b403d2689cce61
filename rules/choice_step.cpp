// SPDX-License-Identifier: GPL-2.0-or-later
// The meaning of each key at the mover's choice.
#include "rules/choice_step.h"

namespace vexa {

ChoiceKey meaningAtChoice(std::string_view key, char confirmKey, bool answeringStop) {
    if (answeringStop && answerStops(key)) return ChoiceKey::kStop;
    // A key is one character or 0 and a scan code: only one character confirms or asks.
    if (key.size() != 1) return ChoiceKey::kSwap;
    if (key[0] == confirmKey) return ChoiceKey::kConfirm;
    if (key[0] == '\x1b' && !answeringStop) return ChoiceKey::kAskStop;
    return ChoiceKey::kSwap;
}

ChoiceKey takeChoiceKey(ChoiceProgress& progress, std::string_view key, char confirmKey) {
    const ChoiceKey meaning = meaningAtChoice(key, confirmKey, progress.askingStop);
    if (progress.over()) return meaning;
    progress.askingStop = meaning == ChoiceKey::kAskStop;
    switch (meaning) {
        case ChoiceKey::kConfirm: progress.confirmed = true; break;
        case ChoiceKey::kSwap: progress.swapped = !progress.swapped; break;
        case ChoiceKey::kStop: progress.stopped = true; break;
        case ChoiceKey::kAskStop: break;
    }
    return meaning;
}

void swapAssignment(GameState& state) {
    state.squareDie = state.squareDie == state.firstDie ? state.secondDie : state.firstDie;
    state.lineDie = state.lineDie == state.secondDie ? state.firstDie : state.secondDie;
}

}  // namespace vexa
