// SPDX-License-Identifier: GPL-2.0-or-later
// The history of finished games: one line per game, appended at its end,
// read back line by line so a damaged line costs only itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "saves/save_format.h"

namespace vexa::saves {

struct GameResult {
    std::int64_t finishedAt = 0;  // seconds since the epoch
    SavedSeats seats;
    std::array<int, 3> totals{};  // player 1, player 2, the bank

    bool operator==(const GameResult&) const = default;
};

// The totals of a game whose moves are used up, worked out by the rules
// on a copy (the game shows them itself a moment later).
GameResult resultOf(const GameState& lastMoveMade, const SavedSeats& seats, std::int64_t finishedAt);

std::string formatResultLine(const GameResult& result);  // with its line end
std::optional<GameResult> parseResultLine(std::string_view line);

struct History {
    std::vector<GameResult> games;  // oldest first
    int damagedLines = 0;
    std::string error;  // the file exists but cannot be read
};

History readHistory(const std::string& path);
// Adds one line; a line left unfinished by a crash stays a line of its own.
// Empty on success.
std::string appendResult(const std::string& path, const GameResult& result);

// The history as `vexa --results` prints it, dates in local time.
std::string describeHistory(const History& history);

// Where the start screen's words for a result stand in the catalogues.
inline constexpr std::string_view kResultContext = "screen: results";

// One game in the spoken language, for the page's start screen (at most 60 columns):
// "26-12 06:40  speler 2: computer (sterk)     120 -  98, bank  36".
std::string describeResult(const GameResult& result);

}  // namespace vexa::saves
