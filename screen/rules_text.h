// SPDX-License-Identifier: GPL-2.0-or-later
// The texts of the rules pages; their tune and cue are in rules/tunes.h.
#pragma once

#include <array>
#include <cstddef>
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

// Where each of these shows, for a translator: the contexts of their
// catalogue entries.
inline constexpr std::string_view kRulesContext = "screen: rules pages";
inline constexpr std::array<std::string_view, kRulesBodyPages> kRulesPageContexts{
    "screen: rules page 1", "screen: rules page 2", "screen: rules page 3",
    "screen: rules page 4", "screen: rules page 5"};

// The Dutch body of pages 1 to 5 (index 0 is page 1), in code page 437: one
// text row per line, the lines parted by '\n'.
extern const std::array<std::string_view, kRulesBodyPages> kRulesPages;
// The body of a page in the spoken language.
std::string_view rulesPage(std::size_t page);

// Calls `row` for each line of a text whose lines are parted by '\n'.
template <typename Row>
void forEachLine(std::string_view text, Row&& row) {
    for (;;) {
        const std::size_t end = text.find('\n');
        row(text.substr(0, end));
        if (end == std::string_view::npos) return;
        text.remove_prefix(end + 1);
    }
}

}  // namespace vexa
