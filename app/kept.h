// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop's saved games: the game kept in the state folder as it goes,
// and --results.
#pragma once

#include <cstdio>
#include <functional>

#include "app/command_line.h"
#include "platform/backend.h"

namespace vexa::app {

// The game the options ask for, kept in $XDG_STATE_HOME/vexa: the saved
// game offered first (not with --new), then carried on or a new one. What
// cannot be kept is said once on stderr. `seatsChosen` hears the seats of
// the game about to be played (the saved game's when carried on), for the
// window's title. A saved game carried on with other seats than the options
// named says so on stderr. Ends through ProgramExit.
void playKeptGame(Backend& backend, const CommandLine& line,
                  const std::function<void(const ComputerOption&)>& seatsChosen = {});

// --results: the history of finished games on `out`. 0, or 1 with one line
// on stderr when it cannot be read or written; damaged lines are left out
// and counted.
int showResults(std::FILE* out);

}  // namespace vexa::app
