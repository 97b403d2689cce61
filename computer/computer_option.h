// SPDX-License-Identifier: GPL-2.0-or-later
// Who the computer plays and how strongly, as the desktop's options and the
// page's address give it. The game itself has no such choice: without it
// two people play, exactly as designed.
#pragma once

#include <optional>
#include <string_view>

namespace vexa {

enum class ComputerPlays { kNobody, kPlayer1, kPlayer2, kBoth };
enum class ComputerLevel { kEasy, kNormal, kStrong };

// The computer's pause before each of its keys: after its choice begins and
// after a swap, so a person can follow each step.
inline constexpr double kComputerPause = 0.8;
inline constexpr double kLongestComputerPause = 10;

struct ComputerOption {
    ComputerPlays plays = ComputerPlays::kNobody;
    ComputerLevel level = ComputerLevel::kStrong;
    double pause = kComputerPause;  // seconds

    bool playsFor(int player) const {
        return plays == ComputerPlays::kBoth || (player == 1 && plays == ComputerPlays::kPlayer1) ||
               (player == 2 && plays == ComputerPlays::kPlayer2);
    }
};

// "1", "2" or "both".
inline std::optional<ComputerPlays> parseComputerPlays(std::string_view text) {
    if (text == "1") return ComputerPlays::kPlayer1;
    if (text == "2") return ComputerPlays::kPlayer2;
    if (text == "both") return ComputerPlays::kBoth;
    return std::nullopt;
}

inline constexpr std::string_view kLevelNames[] = {"makkelijk", "normaal", "sterk"};

inline std::string_view levelName(ComputerLevel level) { return kLevelNames[static_cast<int>(level)]; }

// The same levels in English, which the option takes as well: whoever reads
// the game in English types these.
inline constexpr std::string_view kEnglishLevelNames[] = {"easy", "normal", "strong"};

inline std::optional<ComputerLevel> parseComputerLevel(std::string_view text) {
    for (int i = 0; i < 3; ++i) {
        if (text == kLevelNames[i] || text == kEnglishLevelNames[i]) return static_cast<ComputerLevel>(i);
    }
    return std::nullopt;
}

}  // namespace vexa
