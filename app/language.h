// SPDX-License-Identifier: GPL-2.0-or-later
// Which language the program speaks: the one asked for (--lang, the page's
// choice), else the locale's; a catalogue whose texts do not all fit the
// screen is not spoken, and the game stays Dutch.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "words/words.h"

namespace vexa {

struct LanguageChoice {
    std::string language;  // what is spoken: "nl" or a catalogue's
    std::string warning;   // one line when the language asked for cannot be spoken; empty otherwise
};

// Speaks `asked` (empty: the locale's, read through `environment`) and says
// what it speaks. A language without a catalogue, or whose catalogue lacks a
// text or has one that does not fit, gives Dutch; only the latter warns.
LanguageChoice speakLanguage(std::string_view asked, const std::function<const char*(const char*)>& environment,
                             std::span<const Catalogue> catalogues);

}  // namespace vexa
