// SPDX-License-Identifier: GPL-2.0-or-later
// The page's saved game and results in the browser's own storage
// (localStorage), which keeps them across a reload or a dropped page.
#pragma once

#include <memory>

#include "saves/keeper.h"

namespace vexa::app {

// Keys: vexa.save (the save as hex), vexa.save.damaged-N and
// vexa.save.newer-N (saves kept aside), vexa.results (one line per game).
// Each write replaces one key whole, so a dropped page leaves the old
// value or the new one.
std::unique_ptr<saves::Storage> pageStorage();

}  // namespace vexa::app
