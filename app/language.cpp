// SPDX-License-Identifier: GPL-2.0-or-later
// Choosing the spoken language at the start.
#include "app/language.h"

#include "flow/game_words.h"
#include "platform/code_page_437.h"

namespace vexa {

namespace {

// The Dutch in a problem is the screen's code page 437; the terminal reads UTF-8.
std::string utf8(std::string_view codePage437) {
    std::string out;
    for (char c : codePage437) {
        // The cast comes first because char may be signed, and a byte from 0x80 up would then be a
        // negative index.
        const char32_t u = kCp437Typed[static_cast<unsigned char>(c)];
        // Bytes below 0x80 are the same in UTF-8 and pass unchanged; a higher one without a
        // character in the table becomes a question mark.
        if (static_cast<unsigned char>(c) < 0x80 || u == 0) {
            out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

}  // namespace

LanguageChoice speakLanguage(std::string_view asked, const std::function<const char*(const char*)>& environment,
                             std::span<const Catalogue> catalogues) {
    const std::string_view wanted = asked.empty() ? localeLanguage(environment, catalogues) : asked;
    const Catalogue* catalogue = findCatalogue(catalogues, wanted);
    // Done before the checks, so both early returns that report Dutch also leave no earlier
    // catalogue spoken.
    speak(nullptr);
    // No warning here: an unknown language and a locale without a catalogue both end in Dutch
    // silently.
    if (catalogue == nullptr) return {std::string{kDutch}, ""};
    const auto problems = catalogueProblems(*catalogue);
    if (!problems.empty()) {
        std::string warning = "vexa: the " + std::string{wanted} + " texts cannot be shown (" + utf8(problems.front());
        // Only the first problem is spelled out; with three, the line ends its list with "and 2
        // more".
        if (problems.size() > 1) warning += ", and " + std::to_string(problems.size() - 1) + " more";
        return {std::string{kDutch}, warning + "); playing in Dutch"};
    }
    speak(catalogue);
    return {std::string{wanted}, ""};
}

}  // namespace vexa
