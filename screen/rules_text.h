// SPDX-License-Identifier: GPL-2.0-or-later
// The texts of the rules pages; their tune and cue are in rules/tunes.h.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace vexa {

inline constexpr int kRulesPageCount = 6;
// Pages 1 to 5 carry body text; page 6 only the wish and the credit line.
inline constexpr std::size_t kRulesBodyPages = 5;
// Body lines stay this short so none of them wraps or crowds the indicator.
inline constexpr std::size_t kRulesBodyWidth = 56;

inline constexpr std::string_view kRulesTitle = "               Welkom in VEXA !";
inline constexpr std::string_view kRulesHeader = "                ---------VEXA---------";
inline constexpr std::string_view kRulesPrompt = "-> Druk een toets (ESC voor VEXA)...";
inline constexpr std::string_view kRulesWish = "Veel VEXAistisch plezier!";
inline constexpr std::string_view kRulesCredit = "Een bordspel met teerlingen, gemaakt door het VEXA-project";

// Body lines of pages 1 to 5 (index 0 is page 1), one text row per line, in
// code page 437.
extern const std::array<std::span<const std::string_view>, kRulesBodyPages> kRulesPageBodies;

}  // namespace vexa
