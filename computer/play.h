// SPDX-License-Identifier: GPL-2.0-or-later
// The program on a backend with the players the option names: two people
// (exactly the game as designed) or the computer in one seat or both.
#pragma once

#include "platform/backend.h"
#include "computer/computer_option.h"

namespace vexa::computer {

// Where who plays whom is shown when the computer plays: by the backend's
// own means (the browser's page) or on the picture's bottom rows.
enum class PlayersLine { kByBackend, kOnPicture };

// Like runProgram: ends through ProgramExit and never returns normally.
void runProgramWith(Backend& backend, const ComputerOption& option, PlayersLine line = PlayersLine::kByBackend);

}  // namespace vexa::computer
