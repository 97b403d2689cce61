// SPDX-License-Identifier: GPL-2.0-or-later
// Tests in every language the program speaks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "words/words.h"

namespace vexa::testing {

// Dutch, then every language a catalogue was built for.
inline std::vector<std::string> everyLanguage() {
    std::vector<std::string> languages{std::string{kDutch}};
    for (const Catalogue& catalogue : shippedCatalogues()) languages.emplace_back(catalogue.language);
    return languages;
}

// Speaks a shipped language (Dutch for one without a catalogue) for as long
// as it lives.
struct Speaking {
    explicit Speaking(std::string_view language) { speak(findCatalogue(shippedCatalogues(), language)); }
    ~Speaking() { speak(nullptr); }
    Speaking(const Speaking&) = delete;
    Speaking& operator=(const Speaking&) = delete;
};

}  // namespace vexa::testing
