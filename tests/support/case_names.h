// SPDX-License-Identifier: GPL-2.0-or-later
// Test names for the cases of a table: each case's own words, so that
// `ctest -R` and --gtest_filter can pick one, and a failure names it.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace vexa::testing {

// "balance 0 saves at the first blocked cell" -> "Balance0SavesAtTheFirstBlockedCell":
// letters and digits only, each word capitalised.
inline std::string caseName(std::string_view words) {
    std::string name;
    bool wordStart = true;
    for (const char c : words) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) == 0) {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(u)) : c;
        wordStart = false;
    }
    return name;
}

// The name generator for INSTANTIATE_TEST_SUITE_P over cases with a `name`.
struct NamedCase {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return caseName(info.param.name);
    }
};

}  // namespace vexa::testing
