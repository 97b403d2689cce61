// SPDX-License-Identifier: GPL-2.0-or-later
// A whole game on the headless backend with the real keeping in a folder:
// its dice and choices are functions of a seed and the move number, so a
// game carried on from its save sees the dice the uninterrupted one saw.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/game_state.h"
#include "saves/save_format.h"

namespace vexa::saves::testing {

// The faces of move k (1-216) of game `seed`.
std::array<int, 2> diceOfMove(std::uint64_t seed, int move);
// Whether the mover swaps square and line in move k.
bool swapsInMove(std::uint64_t seed, int move);

struct SeededGame {
    std::array<int, 3> totals{};  // as the final screen shows them
    bool carriedOn = false;
    std::vector<std::string> warnings;
    GameState state;  // as it ended
};

// Plays game `seed` keeping it in `directory`: the saved game carried on
// when there is a sound one, else a new game from the rules pages, to its
// final screen. `seats` are the new game's.
SeededGame playSeededGame(const std::string& directory, std::uint64_t seed, SavedSeats seats = {});

// The state after the first `moves` moves of game `seed`, by the rules alone.
GameState seededStateAfter(std::uint64_t seed, int moves);

}  // namespace vexa::saves::testing
