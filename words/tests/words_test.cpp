// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the catalogues' look-up and of the language a locale asks for.
#include "words/words.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vexa {
namespace {

// Checks the look-up, the shipped tables and the choice of language, mostly against small
// catalogues built here. Their rows are kept sorted by context and source, because lookUp's binary
// search depends on it. speak() changes state that the whole program shares, so the test that uses
// it goes back to Dutch at its end. The locale cases pass their variables in through a function,
// so the real environment of the test run has no influence.
constexpr Translation kFrench[] = {
    {"screen: a", "Ja", "Oui"},
    {"screen: a", "Nee", "Non"},
    {"screen: b", "Ja", "Oui !"},
};
constexpr Translation kGerman[] = {{"screen: a", "Ja", "Ja"}};
constexpr Catalogue kTwo[] = {{"de", kGerman}, {"fr", kFrench}};

TEST(Catalogue, LooksUpByContextAndDutchAndSpeaksDutchWithoutOne) {
    const Catalogue* french = findCatalogue(kTwo, "fr");
    ASSERT_NE(french, nullptr);
    EXPECT_EQ(findCatalogue(kTwo, "it"), nullptr);
    EXPECT_EQ(lookUp(*french, "screen: a", "Nee"), "Non");
    EXPECT_EQ(lookUp(*french, "screen: b", "Ja"), "Oui !") << "the same Dutch in another place";
    EXPECT_EQ(lookUp(*french, "screen: b", "Nee"), std::nullopt);

    // Holds only while no earlier test in the same process has left a catalogue spoken.
    EXPECT_EQ(translated("screen: a", "Nee"), "Nee") << "Dutch until a catalogue is spoken";
    speak(french);
    EXPECT_EQ(translated("screen: a", "Nee"), "Non");
    EXPECT_EQ(translated("screen: b", "Nee"), "Nee") << "a text it lacks stays Dutch";
    // Besides being checked on the next line, this puts the shared state back for the tests that
    // follow.
    speak(nullptr);
    EXPECT_EQ(translated("screen: a", "Ja"), "Ja");
}

// Compares each neighbouring pair with a strict "less than", so two entries with the same context
// and Dutch fail as well as wrongly ordered ones. Catalogues with no entry or a single one pass
// without a comparison.
TEST(Catalogue, TheShippedOnesAreSortedForTheLookUpAndIncludeEnglish) {
    ASSERT_NE(findCatalogue(shippedCatalogues(), "en"), nullptr);
    EXPECT_EQ(findCatalogue(shippedCatalogues(), kDutch), nullptr) << "Dutch is the source, not a catalogue";
    for (const Catalogue& catalogue : shippedCatalogues()) {
        for (std::size_t k = 1; k < catalogue.translations.size(); ++k) {
            const Translation& a = catalogue.translations[k - 1];
            const Translation& b = catalogue.translations[k];
            EXPECT_TRUE(std::tie(a.context, a.source) < std::tie(b.context, b.source)) << catalogue.language << " " << k;
        }
    }
}

TEST(FirstKnownLanguage, TakesTheFirstTagWithACatalogueOrDutchAsBrowsersAndLocalesWriteThem) {
    EXPECT_EQ(firstKnownLanguage("de-DE,fr-FR,nl", kTwo), "de");
    EXPECT_EQ(firstKnownLanguage("it,FR", kTwo), "fr") << "any case";
    // Neither "it_IT" nor "it" is known, then "nl-BE" shortens to "nl"; Dutch ends the search
    // there although French has a catalogue.
    EXPECT_EQ(firstKnownLanguage("it-IT,nl-BE,fr", kTwo), "nl");
    EXPECT_EQ(firstKnownLanguage("pt_BR.UTF-8:fr_CA", kTwo), "fr");
    EXPECT_EQ(firstKnownLanguage("it,pt", kTwo), std::nullopt);
    EXPECT_EQ(firstKnownLanguage("", kTwo), std::nullopt);
    // Empty entries are passed over and do not count as Dutch.
    EXPECT_EQ(firstKnownLanguage(",,", kTwo), std::nullopt);
}

TEST(LocaleLanguage, ReadsTheVariablesAsGettextDoes) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> environment;
        std::string_view language;
    };
    // Each row gives the variables that are set and the language expected. In the last one
    // LANGUAGE takes the place of LANG's list entirely: with neither "it" nor "pt" known the
    // answer is Dutch, not the French that LANG names.
    const Case cases[] = {
        {"nothing set", {}, "nl"},
        {"C", {{"LANG", "C"}}, "nl"},
        {"C.UTF-8", {{"LANG", "C.UTF-8"}}, "nl"},
        {"POSIX with LANGUAGE: LANGUAGE ignored", {{"LC_ALL", "POSIX"}, {"LANGUAGE", "fr"}}, "nl"},
        {"Belgian Dutch", {{"LANG", "nl_BE.UTF-8"}}, "nl"},
        {"Dutch before French", {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "nl:fr"}}, "nl"},
        {"American English", {{"LANG", "en_US.UTF-8"}}, "en"},
        {"a modifier", {{"LANG", "fr_FR@euro"}}, "fr"},
        {"no catalogue: Dutch", {{"LANG", "it_IT.UTF-8"}}, "nl"},
        {"LC_ALL over LANG", {{"LC_ALL", "fr_FR.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "fr"},
        {"LC_MESSAGES over LANG", {{"LC_MESSAGES", "en_GB.UTF-8"}, {"LANG", "fr_FR.UTF-8"}}, "en"},
        {"LC_ALL over LC_MESSAGES", {{"LC_ALL", "en_GB.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}}, "en"},
        {"empty LC_ALL counts as unset", {{"LC_ALL", ""}, {"LANG", "fr_FR.UTF-8"}}, "fr"},
        {"LANGUAGE over the locale", {{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "en_GB:fr"}}, "en"},
        {"LANGUAGE's first with a catalogue", {{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "it:pt_BR:fr"}}, "fr"},
        {"LANGUAGE without a catalogue: Dutch", {{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "it:pt"}}, "nl"},
    };
    // kTwo has no English, which many of the cases need, so they get their own pair of catalogues.
    constexpr Translation kEnglish[] = {{"screen: a", "Ja", "Yes"}};
    const Catalogue known[] = {{"en", kEnglish}, {"fr", kFrench}};
    for (const Case& c : cases) {
        // Stands in for std::getenv: nullptr for a variable that is not set, but an empty string
        // for one set to nothing, so both cases are exercised. The pointers stay valid because the
        // maps outlive the call.
        const auto environment = [&](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(localeLanguage(environment, known), c.language) << c.name;
    }
}

}  // namespace
}  // namespace vexa
