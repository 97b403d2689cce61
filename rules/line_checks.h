// SPDX-License-Identifier: GPL-2.0-or-later
// The three completion checks through a cell just occupied, and what a
// blocked line is: its owner, its cells in painting order, its cue, its points.
#pragma once

#include <array>
#include <cstdint>

#include "rules/game_state.h"

namespace vexa {

inline constexpr const char* kRowBlockedCue = "o2l16cdefg";
inline constexpr const char* kColumnBlockedCue = "o3l16cdefg";
inline constexpr const char* kPillarBlockedCue = "o2l16fgabo3c";
// What blocking a line earns its owner.
inline constexpr std::int16_t kBlockedLinePoints = 6;

struct BlockedLine {
    enum class Kind : std::uint8_t { kRow, kColumn, kPillar };
    Kind kind = Kind::kRow;
    int owner = 0;  // 2 for a row, 1 for a column, kBank for a pillar
    std::array<CellPosition, kLineCells> cells{};  // in the order they turn red
    const char* cue = nullptr;  // sounds before the first cell turns red
    std::int16_t points = kBlockedLinePoints;

    bool operator==(const BlockedLine&) const = default;
};

// The lines one move blocked, in the order they were blocked: at most its
// row, its column and its pillar. Fixed size: nothing is allocated.
class BlockedLines {
public:
    void add(const BlockedLine& line) { lines_[static_cast<std::size_t>(count_++)] = line; }
    int size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const BlockedLine& operator[](int i) const { return lines_[static_cast<std::size_t>(i)]; }
    const BlockedLine* begin() const { return lines_.data(); }
    const BlockedLine* end() const { return lines_.data() + count_; }

    bool operator==(const BlockedLines& other) const {
        if (count_ != other.count_) return false;
        for (int i = 0; i < count_; ++i) {
            if (!((*this)[i] == other[i])) return false;
        }
        return true;
    }

private:
    std::array<BlockedLine, 3> lines_{};
    int count_ = 0;
};

// Row `row` of `square` (player 2's line): records its count in the line
// status; a full one is blocked for player 2, scored and added to `blocked`.
void checkRow(GameState& state, int square, int row, BlockedLines& blocked);
// Column `column` of `square` (player 1's line), likewise for player 1.
void checkColumn(GameState& state, int square, int column, BlockedLines& blocked);
// Cell (row, column) of every play square: scores for the bank and has no
// status entry.
void checkPillar(GameState& state, int row, int column, BlockedLines& blocked);

}  // namespace vexa
