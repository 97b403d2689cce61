// SPDX-License-Identifier: GPL-2.0-or-later
// The words the program shows, in the player's language. Dutch is the
// game's own: the texts in the code are Dutch and are the keys of every
// other language's catalogue, made from po/LANGUAGE.po at build time.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vexa {

inline constexpr std::string_view kDutch = "nl";

// One text of a catalogue: where it shows (the context), the Dutch, and the
// text in the catalogue's language. Screen texts ("screen:" contexts) are in
// code page 437, like the Dutch in the code; all others are UTF-8.
struct Translation {
    std::string_view context;
    std::string_view source;
    std::string_view text;
};

// One language's translations, sorted by context and source.
struct Catalogue {
    std::string_view language;
    std::span<const Translation> translations;
};

// The catalogues built from po/*.po, sorted by language.
std::span<const Catalogue> shippedCatalogues();

const Catalogue* findCatalogue(std::span<const Catalogue> catalogues, std::string_view language);
std::optional<std::string_view> lookUp(const Catalogue& catalogue, std::string_view context, std::string_view source);

// The catalogue the program speaks from now on; none is Dutch. Chosen once
// at the start, before anything is shown.
void speak(const Catalogue* catalogue);
const Catalogue* spoken();
// The spoken language's text for a Dutch one; the Dutch itself when Dutch is
// spoken or the catalogue lacks it.
std::string_view translated(std::string_view context, std::string_view source);
// The same with every {1}, {2} ... filled in with `values`.
std::string translated(std::string_view context, std::string_view source, std::initializer_list<std::string_view> values);

// The first language of a list (parted by ':' or ','; "en-GB", "en_GB.UTF-8"
// and "EN" each try "en_GB", then "en") that is Dutch or has a catalogue; none
// when no entry has.
std::optional<std::string_view> firstKnownLanguage(std::string_view list, std::span<const Catalogue> catalogues);

// The language the locale asks for, as gettext reads it: the first of
// LC_ALL, LC_MESSAGES and LANG that is set names the locale; unless that is
// C or POSIX, LANGUAGE (a list, "en_GB:en") goes before it. The first entry
// with a catalogue, or Dutch itself, wins ("en_US.UTF-8" tries "en_US",
// then "en"); Dutch when none has. `environment` reads a variable (nullptr
// where unset), like std::getenv.
std::string_view localeLanguage(const std::function<const char*(const char*)>& environment,
                                std::span<const Catalogue> catalogues);

}  // namespace vexa
