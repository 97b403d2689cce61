// SPDX-License-Identifier: GPL-2.0-or-later
// Carrying out a confirmed move on the game state: the walk along the game
// line, occupying, saving; and what the move did, for the screen to show.
#pragma once

#include <cstdint>

#include "rules/game_state.h"
#include "rules/line_checks.h"

namespace vexa {

inline constexpr const char* kSaveCuePlayer1 = "o3l16co2ba";
inline constexpr const char* kSaveCuePlayer2 = "o2l16co1ba";

// What one move did, in the order it happened. Fixed size, no allocation:
// a caller may resolve moves on copies of a state as often as it likes.
struct MoveOutcome {
    enum class Kind : std::uint8_t { kCellTaken, kSaved };
    Kind kind = Kind::kCellTaken;
    // The play cell taken (it turns green first), or the savings cell raised.
    CellPosition cell;
    // A save: the balance the savings cell shows after it (at most
    // kSavingsCap), whether the save earned a point instead of raising it,
    // and the cue that sounds before the balance is shown.
    std::int16_t balance = 0;
    bool pointInsteadOfBalance = false;
    const char* saveCue = nullptr;
    // An occupation: the lines it completed, in the order they are blocked
    // (row, column, pillar); each one's cue sounds before its cells turn red.
    BlockedLines blocked;
    // What the move added to each score (player 1, player 2, the bank).
    ScoreTable points;

    bool operator==(const MoveOutcome&) const = default;
};

// Puts the walk at the start of the mover's line lineDie: player 1 at the
// bottom of his column, player 2 at the left of his row. What an assignment
// would do: copy the state, set squareDie and lineDie, startWalk, then
// resolveMove on the copy.
void startWalk(GameState& state);
// Walks the mover's line lineDie of square squareDie from (walkRow,
// walkColumn): occupies the first free cell, or saves when a blocked cell
// cannot be passed or the whole line is blocked. Changes the state as the
// move does and returns what happened.
MoveOutcome resolveMove(GameState& state);
// Occupies a free play cell and runs the row, column and pillar checks.
MoveOutcome occupyCell(GameState& state, int square, int row, int column);
// Saves a point for the mover on line lineDie of square squareDie.
MoveOutcome savePoint(GameState& state);

}  // namespace vexa
