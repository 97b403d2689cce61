// SPDX-License-Identifier: GPL-2.0-or-later
// The real program's options: --window and full screen under a window
// manager, and help, version and mistakes with no display at all (none of
// them needs one).
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/command_line.h"
#include "tests/e2e/steps.h"
#include "tests/support/languages.h"

namespace vexa::e2e {
namespace {

TEST(Options, TheProgramStartsInAWindowWithItsWindowOptionAndFullScreenWithout) {
    // Full screen and window are the window manager's to carry out, on a
    // screen the window does not fill.
    constexpr int kWideW = 1600;
    constexpr int kWideH = 1200;
    struct Case {
        std::vector<std::string> arguments;
        std::vector<int> size;  // width and height
    };
    // The largest whole scale that fits 1600 x 1200 is 2.
    for (const Case& c : {Case{{"--window"}, {1280, 960}}, Case{{}, {kWideW, kWideH}}}) {
        // Both cases run the same checks, so the trace tells which one failed.
        SCOPED_TRACE(c.arguments.empty() ? "plain vexa: full screen" : "--window");
        VexaSession vexa(kWideW, kWideH, true);
        ASSERT_TRUE(vexa.start({}, {}, c.arguments)) << vexa.failure();
        std::optional<std::vector<int>> geometry;
        const auto deadline = std::chrono::steady_clock::now() + kStepBound;
        // The window can exist before it has been given its final size, so its geometry is polled
        // until the size fits. After a timeout the last geometry read is kept, and the check below
        // reports it.
        do {
            geometry = vexa.server().windowGeometry(vexa.window());
            if (geometry && std::vector<int>{(*geometry)[2], (*geometry)[3]} == c.size) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < deadline);
        ASSERT_TRUE(geometry);
        EXPECT_EQ((std::vector<int>{(*geometry)[2], (*geometry)[3]}), c.size);
        // Geometry is x, y, width, height. Only full screen has a position to expect, the top left
        // corner; where a plain window is put is not checked.
        if (c.arguments.empty()) {
            EXPECT_EQ((std::vector<int>{(*geometry)[0], (*geometry)[1]}), (std::vector<int>{0, 0}));
        }
        // The close request has to come before the wait, which then expects the program to end by
        // itself with status 0.
        vexa.server().closeWindow(vexa.window());
        EXPECT_EQ(vexa.program().wait(kStepBound), 0) << vexa.program().errorOutput();
    }
}

// The rules pages in the language the locale names, or --lang; Dutch where
// the locale names none with a catalogue.
TEST(Options, TheLocaleOrLangChoosesTheLanguageOfTheGame) {
    struct Case {
        std::string lang;
        std::vector<std::string> arguments;
        std::string title;  // row 3 of page 1
    };
    const Case cases[] = {
        {"LANG=en_US.UTF-8", {}, "               Welcome to VEXA!"},
        {"LANG=nl_BE.UTF-8", {}, "               Welkom in VEXA !"},
        {"LANG=C", {}, "               Welkom in VEXA !"},
        {"LANG=en_US.UTF-8", {"--lang=nl"}, "               Welkom in VEXA !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang + (c.arguments.empty() ? "" : " " + c.arguments.front()));
        VexaSession vexa;
        // LANGUAGE, LC_ALL and LC_MESSAGES can all take precedence over LANG, so a value inherited
        // from the tester's environment would choose the language instead of the case.
        ASSERT_TRUE(vexa.start({c.lang}, {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}, c.arguments)) << vexa.failure();
        const auto title = [](const Picture& p) {
            // Trailing blanks are cut, leading ones kept, as the expected titles include them. On
            // a blank row the search finds nothing, npos + 1 wraps to 0 and the whole row is
            // erased.
            std::string row = p.text(3, 1, 40);
            return row.erase(row.find_last_not_of(' ') + 1);
        };
        EXPECT_TRUE(vexa.waitFor([&](const Picture& p) { return title(p) == c.title; }, kStartBound))
            << "row 3 reads " << title(vexa.lastPicture());
        vexa.server().closeWindow(vexa.window());
        EXPECT_EQ(vexa.program().wait(kStepBound), 0) << vexa.program().errorOutput();
        EXPECT_EQ(vexa.program().errorOutput(), "") << "no warning";
    }
}

// The newline is kept in the result. Without one in the text, npos + 1 wraps to 0 and the result
// is empty.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n') + 1); }

// Everything the program wrote to stdout, once it has ended.
std::string allOutput(xtest::Process& process) {
    std::string text;
    while (const auto line = process.readLine(kStepBound)) text += *line + "\n";
    return text;
}

// In Dutch under LANG=C, in English under an English locale or with --lang=en.
TEST(Options, HelpVersionAndMistakesPrintAndExitWithTheirStatus) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    // The display variables are listed with the locale ones, so these runs cannot lean on the
    // tester's display.
    const std::vector<std::string> kLocale{"LANGUAGE", "LC_ALL", "LC_MESSAGES", "DISPLAY", "WAYLAND_DISPLAY"};
    // Runs one case and compares status, stdout and stderr. These are expectations, not
    // assertions, so one run can report all three mismatches. The messages use the first argument,
    // so a case needs at least one.
    const auto run = [&](const Case& c, const std::string& lang) {
        std::vector<std::string> argv{VEXA_PROGRAM};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::vector<std::string> environment = xtest::sanitizerEnvironment();
        environment.push_back(lang);
        xtest::Process program(argv, environment, kLocale);
        EXPECT_EQ(program.wait(kStepBound), c.status) << lang << " " << c.args.front();
        EXPECT_EQ(allOutput(program), c.out) << lang << " " << c.args.front();
        EXPECT_EQ(program.errorOutput(), c.err) << lang << " " << c.args.front();
    };
    {
        // The expected texts are built in this process by the program's own text functions, so the
        // language must be set before the cases are built. The block ends it again, as the cases
        // after it expect Dutch.
        const testing::Speaking english{"en"};
        for (const Case& c : {Case{{"--help"}, 0, helpText(), ""}, Case{{"--lang=en", "--help"}, 0, helpText(), ""},
                              Case{{"--lang=de"}, 2, "", "vexa: --lang takes " + languageAlternatives() + ", not 'de'\n" + usageText()},
                              Case{{"--version"}, 0, versionText(), ""}}) {
            // With --lang=en the locale is C, which alone gives Dutch, so the English can only
            // come from the option. The other cases take it from the locale.
            run(c, c.args.front() == "--lang=en" ? "LANG=C" : "LANG=en_US.UTF-8");
        }
        // The cases compare the program with its own text functions, which would agree even on a
        // wrong text. This literal ties the usage line down independently.
        EXPECT_EQ(firstLine(usageText()), "Usage: vexa [--window] [--new] [--integer-scale] [--colour-blind[=on|off]]\n");
    }
    // Mistakes give status 2, an empty stdout, and the message with the usage on stderr. After
    // "--" even --help is a plain argument. In the last case the escape bytes must come back as
    // the visible text \x1b, not as raw control codes, and the --help behind them does not rescue
    // the run.
    const Case cases[] = {
        {{"--help"}, 0, helpText(), ""},
        {{"-h"}, 0, helpText(), ""},
        {{"--version"}, 0, versionText(), ""},
        {{"--window", "--version"}, 0, versionText(), ""},
        {{"--fullscreen"}, 2, "", "vexa: onbekende optie '--fullscreen'\n" + usageText()},
        {{"--window", "-x"}, 2, "", "vexa: onbekende optie '-x'\n" + usageText()},
        {{"game"}, 2, "", "vexa: onverwacht argument 'game'\n" + usageText()},
        {{"--", "--help"}, 2, "", "vexa: onverwacht argument '--help'\n" + usageText()},
        {{"--lang=de"}, 2, "", "vexa: --lang neemt " + languageAlternatives() + ", niet 'de'\n" + usageText()},
        {{"\x1b[2J\x1b[31m", "--help"}, 2, "", "vexa: onverwacht argument '\\x1b[2J\\x1b[31m'\n" + usageText()},
    };
    // rfind from position 0 tests for a prefix. It confirms that this process is back in Dutch,
    // without which the expected texts above would be in the wrong language.
    ASSERT_EQ(firstLine(usageText()).rfind("Gebruik: vexa", 0), 0u);
    for (const Case& c : cases) run(c, "LANG=C");
}

// Help or version that cannot be written says so on stderr, with status 1.
TEST(Options, AFailedWriteOfHelpOrVersionIsReported) {
    // Writing to /dev/full fails for lack of space, and ">&-" starts the program with stdout
    // closed, so the write meets a bad descriptor. The part after the last colon is the system's
    // own error text, in English under LANG=C.
    const struct {
        const char* option;
        const char* redirect;
        std::string err;
    } cases[] = {
        {"--help", ">/dev/full", "vexa: kan de hulp niet schrijven: No space left on device\n"},
        {"--version", ">/dev/full", "vexa: kan de versie niet schrijven: No space left on device\n"},
        {"--help", ">&-", "vexa: kan de hulp niet schrijven: Bad file descriptor\n"},
    };
    for (const auto& c : cases) {
        // With sh -c, the argument after the command becomes $0, so the program's path needs no
        // quoting of its own. The first case runs exec "$0" --help >/dev/full. exec replaces the
        // shell, so the status waited for is the program's.
        const std::string command = std::string("exec \"$0\" ") + c.option + " " + c.redirect;
        std::vector<std::string> environment = xtest::sanitizerEnvironment();
        environment.push_back("LANG=C");
        xtest::Process program({"/bin/sh", "-c", command, VEXA_PROGRAM}, environment,
                               {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "DISPLAY", "WAYLAND_DISPLAY"});
        EXPECT_EQ(program.wait(kStepBound), 1) << c.option << " " << c.redirect;
        EXPECT_EQ(program.errorOutput(), c.err) << c.option << " " << c.redirect;
    }
}

}  // namespace
}  // namespace vexa::e2e
