// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of --lang and of the language the program speaks at the start: the
// locale's by default, Dutch where it names none with a catalogue, Dutch
// with one warning line for a catalogue that cannot be shown.
#include "app/language.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/start_screen.h"
#include "platform/framebuffer.h"
#include "tests/support/languages.h"
#include "tests/support/screen_text.h"
#include "screen/rules_text.h"
#include "screen/status_panel.h"

namespace vexa::testing {
// Checks which language the program speaks and that its texts then fit the start screen. A
// language comes from --lang, else from the locale variables, else it is Dutch; speakLanguage
// makes that choice, sets the catalogue that translated reads, and returns the language with a
// warning that is empty when all went well. The spoken catalogue is shared by the whole process,
// and a null one means Dutch, the language the texts are written in. Tests that switch it
// themselves therefore put it back with speak(nullptr) at their end.
std::span<const Catalogue> brokenCatalogues();
}

namespace vexa {
namespace {

using Environment = std::map<std::string, std::string>;

// Stands in for getenv, with null for a variable that is not set. The function keeps a reference
// to the map and returns pointers into its strings, so the map must outlive both.
std::function<const char*(const char*)> reading(const Environment& environment) {
    return [&environment](const char* name) -> const char* {
        const auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
    };
}

// Puts the program name in front, as in a real argv, so an empty list still gives an argument
// count of 1.
CommandLine parseArgs(std::vector<const char*> args) {
    args.insert(args.begin(), "vexa");
    return parseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(LangOption, TakesALanguageThereIsAndNamesThemAllForOneThereIsNot) {
    // The error message is compared word for word below, so the language it is written in has to
    // be fixed first.
    const testing::Speaking english{"en"};
    EXPECT_EQ(parseArgs({"--lang=en"}).language, "en");
    EXPECT_EQ(parseArgs({"--lang=nl", "--window"}).language, "nl");
    EXPECT_EQ(parseArgs({"--lang", "en"}).language, "en") << "the value as the next argument";
    EXPECT_EQ(parseArgs({}).language, "") << "the locale's";
    // The match is exact: capitals and a locale name such as en_US are refused, and so is an empty
    // value, though leaving the option out is fine.
    for (const char* wrong : {"--lang=de", "--lang=", "--lang=EN", "--lang=en_US"}) {
        const CommandLine line = parseArgs({wrong});
        EXPECT_EQ(line.mode, LaunchMode::kError) << wrong;
        EXPECT_EQ(line.exitStatus, 2) << wrong;
        // Only the first line of the message is compared. Adding 7 skips the characters of
        // "--lang=", so "--lang=de" leaves "de" and "--lang=" leaves nothing between the quotes.
        EXPECT_EQ(line.message.substr(0, line.message.find('\n')),
                  "vexa: --lang takes " + languageChoices(" or ") + ", not '" + std::string{wrong + 7} + "'");
    }
    EXPECT_NE(helpText().find("--lang=L"), std::string::npos);
    EXPECT_NE(usageText().find("[--lang=" + languageChoices("|") + "]"), std::string::npos);
    // rfind from position 0 asks whether the text starts this way, so a language added after these
    // two does not break the test.
    EXPECT_EQ(languageChoices(" or ").rfind("nl or en", 0), 0u);
}

TEST(SpokenLanguage, TheOptionThenTheLocaleThenDutch) {
    struct Case {
        const char* asked;
        Environment environment;
        const char* spoken;
    };
    // LANGUAGE is a list in order of preference: "en_GB:nl" gives English even though LANG is
    // Dutch. With LANG at "C" it is ignored, so that row gives Dutch. The last two rows show the
    // option beating the locale.
    const Case cases[] = {
        {"", {{"LANG", "en_US.UTF-8"}}, "en"},
        {"", {{"LANG", "nl_BE.UTF-8"}}, "nl"},
        {"", {{"LANG", "C"}}, "nl"},
        {"", {}, "nl"},
        {"", {{"LANG", "de_DE.UTF-8"}}, "nl"},
        {"", {{"LANG", "C"}, {"LANGUAGE", "en"}}, "nl"},
        {"", {{"LANG", "nl_NL.UTF-8"}, {"LANGUAGE", "en_GB:nl"}}, "en"},
        {"nl", {{"LANG", "en_US.UTF-8"}}, "nl"},
        {"en", {{"LANG", "nl_BE.UTF-8"}}, "en"},
    };
    for (const Case& c : cases) {
        const LanguageChoice choice = speakLanguage(c.asked, reading(c.environment), shippedCatalogues());
        EXPECT_EQ(choice.language, c.spoken) << c.asked << " " << c.environment.size();
        EXPECT_EQ(choice.warning, "");
        // A Dutch text is its own key, so translated returns the label unchanged for Dutch and
        // something else for English.
        EXPECT_EQ(translated(kStatusContext, kMoveLabel) == kMoveLabel, choice.language == "nl");
    }
    speak(nullptr);
}

TEST(SpokenLanguage, ACatalogueThatCannotBeShownGivesDutchAndOneWarningLine) {
    // English is reached once by the option and once through LANG, and both ways must end in the
    // same fallback.
    for (const char* asked : {"en", ""}) {
        const Environment environment{{"LANG", "en_US.UTF-8"}};
        const LanguageChoice choice = speakLanguage(asked, reading(environment), testing::brokenCatalogues());
        EXPECT_EQ(choice.language, "nl");
        EXPECT_EQ(spoken(), nullptr);
        EXPECT_EQ(translated(kRulesContext, kRulesTitle), kRulesTitle) << "not a word of it spoken";
        // The warning quotes the first fault and counts the rest, 17 in all here, so a change to
        // the broken catalogue or to the number of texts it lacks changes this line.
        EXPECT_EQ(choice.warning,
                  "vexa: the en texts cannot be shown (screen: rules pages \"-> Druk een toets (ESC voor VEXA)...\": "
                  "not translated, and 16 more); playing in Dutch");
        EXPECT_EQ(choice.warning.find('\n'), std::string::npos);
    }
}

// The start screen's text of one row, read off its pixels.
std::string rowOf(const Framebuffer& screen, int row) { return testing::textAt(screen, row, 1, Framebuffer::kColumns); }

TEST(StartScreenLanguage, EveryWordInEveryLanguageStaysInsideTheFrameAndTheOtherLanguageIsOffered) {
    const Catalogue* english = findCatalogue(shippedCatalogues(), "en");
    ASSERT_NE(english, nullptr);
    EXPECT_EQ(app::languageName(nullptr), "Nederlands");
    EXPECT_EQ(app::languageName(english), "English");
    // The cast gives both entries the same pointer type, which the braced list needs before the
    // loop can use it.
    for (const Catalogue* catalogue : {static_cast<const Catalogue*>(nullptr), english}) {
        speak(catalogue);
        const std::string other{app::languageName(catalogue == nullptr ? english : nullptr)};
        for (const ComputerPlays plays : {ComputerPlays::kPlayer1, ComputerPlays::kPlayer2, ComputerPlays::kBoth}) {
            Framebuffer screen;
            app::drawStartScreen(screen, plays, ComputerLevel::kEasy, false, "saved", {}, other);
            // Inside the frame, whose lines stand in columns 17 and 64: the
            // columns outside it blank, and no word on the lines.
            for (int row = 9; row <= 22; ++row) {
                // The string counts from 0 and the screen's columns from 1. So the first 16
                // characters are columns 1 to 16, index 64 onward is columns 65 to 80, and indexes
                // 17 and 62 are columns 18 and 63, the ones just inside the frame lines, which
                // must stay blank as well.
                const std::string text = rowOf(screen, row);
                EXPECT_EQ(text.substr(0, 16), std::string(16, ' ')) << text;
                EXPECT_EQ(text.substr(64), std::string(16, ' ')) << text;
                EXPECT_EQ(text.substr(17, 1) + text.substr(62, 1), "  ") << "touches the frame: " << text;
            }
            EXPECT_NE(rowOf(screen, app::kLanguageRow).find("L  " + other), std::string::npos);
        }
        Framebuffer screen;
        app::drawStartScreen(screen, ComputerPlays::kPlayer2, ComputerLevel::kNormal, false);
        EXPECT_EQ(rowOf(screen, 15).find(catalogue == nullptr ? "1  twee spelers" : "1  two players") != std::string::npos,
                  true);
    }
    speak(nullptr);
    // L, l or a click on its row switch; nothing else does, and the page
    // asks this before the choices, so L carries no saved game on.
    EXPECT_TRUE(app::startSwitchesLanguage('L', 0));
    EXPECT_TRUE(app::startSwitchesLanguage('l', 0));
    // A click arrives as a row with key 0, and a key press as a key with row 0.
    EXPECT_TRUE(app::startSwitchesLanguage(0, app::kLanguageRow));
    EXPECT_FALSE(app::startSwitchesLanguage('x', 0));
    EXPECT_FALSE(app::startSwitchesLanguage('1', app::kTwoPlayersRow));
}

}  // namespace
}  // namespace vexa
