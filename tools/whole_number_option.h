// SPDX-License-Identifier: GPL-2.0-or-later
// A tool option that takes a whole number in a range: the soak's and the
// strength tool's, read by one rule so both refuse the same mistakes.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

namespace vexa::tools {

struct WholeNumberOption {
    std::string_view name;
    std::uint64_t lowest;
    std::uint64_t highest;
};

// Digits only (no sign, no space), within the option's range.
inline std::optional<std::uint64_t> parseWholeNumber(std::string_view text, const WholeNumberOption& option) {
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || number < option.lowest ||
        number > option.highest) {
        return std::nullopt;
    }
    return number;
}

}  // namespace vexa::tools
