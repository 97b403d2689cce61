// SPDX-License-Identifier: GPL-2.0-or-later
// Looking texts up in a catalogue, and the locale's language.
#include "words/words.h"

#include <algorithm>
#include <cctype>
#include <tuple>

namespace vexa {

namespace {

// Finds texts by binary search in sorted catalogues and works out which language to speak.
// localeLanguage picks the list to go by and firstKnownLanguage splits it, asking known() about
// each entry; the answer is spelled as the catalogue spells it, so findCatalogue's exact
// comparison accepts it. This pointer is the one piece of shared state: it does not own the
// catalogue, which must stay alive while spoken, and no lock guards it.
const Catalogue* gSpoken = nullptr;

// The language of one locale name: "en_US.UTF-8@euro" gives "en_US", then "en".
std::string_view withoutCodeset(std::string_view name) {
    // With neither mark present both finds give npos, and substr then keeps the whole name.
    return name.substr(0, std::min(name.find('.'), name.find('@')));
}

// Ignores case and treats "-" as "_", so "en-GB" equals "EN_gb".
bool sameLanguage(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x == '-' ? '_' : std::tolower(static_cast<unsigned char>(x))) ==
                      (y == '-' ? '_' : std::tolower(static_cast<unsigned char>(y)));
           });
}

std::optional<std::string_view> known(std::string_view name, std::span<const Catalogue> catalogues) {
    const std::string_view full = withoutCodeset(name);
    // The full name is tried on every catalogue before the short one, so a regional catalogue wins
    // over the general one. "en-GB.UTF-8" tries "en-GB", then "en".
    for (std::string_view candidate : {full, full.substr(0, full.find_first_of("_-"))}) {
        if (candidate.empty()) continue;
        if (sameLanguage(candidate, kDutch)) return kDutch;
        for (const Catalogue& catalogue : catalogues) {
            if (sameLanguage(candidate, catalogue.language)) return catalogue.language;
        }
    }
    return std::nullopt;
}

}  // namespace

const Catalogue* findCatalogue(std::span<const Catalogue> catalogues, std::string_view language) {
    for (const Catalogue& catalogue : catalogues) {
        if (catalogue.language == language) return &catalogue;
    }
    return nullptr;
}

// Requires translations sorted by context and source; in an unsorted table texts that are there
// can be missed.
std::optional<std::string_view> lookUp(const Catalogue& catalogue, std::string_view context, std::string_view source) {
    const auto key = std::tie(context, source);
    const auto found = std::lower_bound(
        catalogue.translations.begin(), catalogue.translations.end(), key,
        [](const Translation& entry, const auto& wanted) { return std::tie(entry.context, entry.source) < wanted; });
    // lower_bound stops at the first entry not less than the key, which may be a different text or
    // the end, so the match still has to be checked.
    if (found == catalogue.translations.end() || found->context != context || found->source != source) {
        return std::nullopt;
    }
    return found->text;
}

void speak(const Catalogue* catalogue) { gSpoken = catalogue; }

const Catalogue* spoken() { return gSpoken; }

// Copies nothing: the result points into the catalogue or is `source` itself, so it lives no
// longer than they do.
std::string_view translated(std::string_view context, std::string_view source) {
    if (gSpoken == nullptr) return source;
    return lookUp(*gSpoken, context, source).value_or(source);
}

std::string translated(std::string_view context, std::string_view source,
                       std::initializer_list<std::string_view> values) {
    std::string text{translated(context, source)};
    int n = 1;
    for (const std::string_view value : values) {
        // Built in place: GCC 12 warns falsely (-Wrestrict) on "{" + ... + "}".
        std::string mark = std::to_string(n++);
        mark.insert(mark.begin(), '{');
        mark.push_back('}');
        // Goes on after the inserted value, so a value holding its own mark is not filled in
        // endlessly. The closing brace keeps {1} from matching inside {10}.
        for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size())) {
            text.replace(at, mark.size(), value);
        }
    }
    return text;
}

std::string_view localeLanguage(const std::function<const char*(const char*)>& environment,
                                std::span<const Catalogue> catalogues) {
    const auto read = [&](const char* name) -> std::string_view {
        const char* value = environment(name);
        return value != nullptr ? value : "";
    };
    std::string_view locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = read(name);
        if (!locale.empty()) break;
    }
    // Without its codeset "C.UTF-8" counts as plain "C". This check comes before LANGUAGE is read,
    // which is how LANGUAGE gets ignored there.
    const std::string_view plain = withoutCodeset(locale);
    if (locale.empty() || plain == "C" || plain == "POSIX") return kDutch;
    std::string_view list = read("LANGUAGE");
    if (list.empty()) list = locale;
    return firstKnownLanguage(list, catalogues).value_or(kDutch);
}

// Cuts one entry off the front per round: "it,FR" fails on "it", goes on with "FR" and gives "fr"
// if that has a catalogue. The result points to the catalogue's name or kDutch, not into `list`.
std::optional<std::string_view> firstKnownLanguage(std::string_view list, std::span<const Catalogue> catalogues) {
    while (!list.empty()) {
        const std::size_t end = list.find_first_of(":,");
        if (const auto language = known(list.substr(0, end), catalogues)) return language;
        list = end == std::string_view::npos ? std::string_view{} : list.substr(end + 1);
    }
    return std::nullopt;
}

}  // namespace vexa
