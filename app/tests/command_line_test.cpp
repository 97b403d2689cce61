// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the desktop program's options: what each argument list starts,
// what it prints and with which status it ends.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/quoted.h"
#include "tests/support/languages.h"

namespace vexa {
namespace {

// Puts the program's name in front, as argv[0] is not an option. The list is taken by value, so
// the insertion leaves the test's table as it was.
CommandLine parseArgs(std::vector<const char*> args) {
    args.insert(args.begin(), "vexa");
    return parseCommandLine(static_cast<int>(args.size()), args.data());
}

// Keeps the newline, so a comparison also shows that the line ended there. Text without any
// newline gives an empty string: npos + 1 wraps to 0.
std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n') + 1); }

// Columns on a terminal: UTF-8 bytes that start a character.
std::size_t columnsOf(const std::string& row) {
    std::size_t columns = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted: an e with an acute
    // accent is C3 A9, where C3 & C0 is C0 and counts, and A9 & C0 is 80 and does not.
    for (const char c : row) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return columns;
}

// One argument list and what the parser must make of it. `window` is expected in error rows too,
// because options read before the mistake keep their effect.
struct Case {
    std::vector<const char*> args;
    LaunchMode mode;
    bool window;
    int exitStatus;
    // For an error: the one line before the usage.
    const char* errorLine;
};

// The mistakes' lines as an English-speaking player reads them (the same
// texts in Dutch are the catalogue's keys; MistakesInDutch has a few).
TEST(CommandLine, EachArgumentListGivesItsLaunch) {
    // Must stay in scope for the whole loop: the expected lines are English, and helpText() and
    // usageText() are called again there to compare with.
    const testing::Speaking english{"en"};
    // The error lines carry their own newline here, so the usage can follow directly. The tables
    // for the colours and the computer leave it out and their loops add it.
    const Case cases[] = {
        {{}, LaunchMode::kPlay, false, 0, nullptr},
        {{"--window"}, LaunchMode::kPlay, true, 0, nullptr},
        {{"--window", "--window"}, LaunchMode::kPlay, true, 0, nullptr},
        {{"--help"}, LaunchMode::kHelp, false, 0, nullptr},
        {{"-h"}, LaunchMode::kHelp, false, 0, nullptr},
        {{"--version"}, LaunchMode::kVersion, false, 0, nullptr},
        {{"--results"}, LaunchMode::kResults, false, 0, nullptr},
        {{"--new"}, LaunchMode::kPlay, false, 0, nullptr},
        {{"--new", "--window"}, LaunchMode::kPlay, true, 0, nullptr},
        {{"--results", "--bogus"}, LaunchMode::kResults, false, 0, nullptr},
        {{"--new=yes"}, LaunchMode::kError, false, 2, "vexa: unknown option '--new=yes'\n"},
        {{"--result"}, LaunchMode::kError, false, 2, "vexa: unknown option '--result'\n"},
        {{"--window", "--help"}, LaunchMode::kHelp, true, 0, nullptr},
        // Read left to right: what comes first decides, nothing after help
        // or version is read.
        {{"--help", "--bogus"}, LaunchMode::kHelp, false, 0, nullptr},
        {{"--version", "--help"}, LaunchMode::kVersion, false, 0, nullptr},
        {{"--bogus", "--help"}, LaunchMode::kError, false, 2, "vexa: unknown option '--bogus'\n"},
        {{"--bogus"}, LaunchMode::kError, false, 2, "vexa: unknown option '--bogus'\n"},
        {{"-x"}, LaunchMode::kError, false, 2, "vexa: unknown option '-x'\n"},
        {{"--window", "-x"}, LaunchMode::kError, true, 2, "vexa: unknown option '-x'\n"},
        {{"--window", "--bogus"}, LaunchMode::kError, true, 2, "vexa: unknown option '--bogus'\n"},
        // Options match exactly: no other case, no values, no abbreviations,
        // no single dash for a long option.
        {{"--Window"}, LaunchMode::kError, false, 2, "vexa: unknown option '--Window'\n"},
        {{"--window=yes"}, LaunchMode::kError, false, 2, "vexa: unknown option '--window=yes'\n"},
        {{"--win"}, LaunchMode::kError, false, 2, "vexa: unknown option '--win'\n"},
        {{"-window"}, LaunchMode::kError, false, 2, "vexa: unknown option '-window'\n"},
        {{"-"}, LaunchMode::kError, false, 2, "vexa: unknown option '-'\n"},
        {{"game.sav"}, LaunchMode::kError, false, 2, "vexa: unexpected argument 'game.sav'\n"},
        {{"game"}, LaunchMode::kError, false, 2, "vexa: unexpected argument 'game'\n"},
        {{"extra"}, LaunchMode::kError, false, 2, "vexa: unexpected argument 'extra'\n"},
        {{""}, LaunchMode::kError, false, 2, "vexa: unexpected argument ''\n"},
        // "--" ends the options; the program takes no operands.
        {{"--"}, LaunchMode::kPlay, false, 0, nullptr},
        {{"--window", "--"}, LaunchMode::kPlay, true, 0, nullptr},
        {{"--", "--window"}, LaunchMode::kError, false, 2, "vexa: unexpected argument '--window'\n"},
        {{"--", "--help"}, LaunchMode::kError, false, 2, "vexa: unexpected argument '--help'\n"},
        {{"--", "--"}, LaunchMode::kError, false, 2, "vexa: unexpected argument '--'\n"},
        {{"--", "-x"}, LaunchMode::kError, false, 2, "vexa: unexpected argument '-x'\n"},
        // An echoed argument can neither recolour the terminal nor split the line.
        {{"\x1b[31mred"}, LaunchMode::kError, false, 2, "vexa: unexpected argument '\\x1b[31mred'\n"},
        {{"--\x1b]0;title\x07"}, LaunchMode::kError, false, 2, "vexa: unknown option '--\\x1b]0;title\\x07'\n"},
        {{"two\nlines"}, LaunchMode::kError, false, 2, "vexa: unexpected argument 'two\\nlines'\n"},
    };
    for (const Case& c : cases) {
        std::string shown;
        // Quoted, so that the rows with escape bytes or a newline cannot upset the test's own
        // output when they fail.
        for (const char* a : c.args) shown += " " + quotedArgument(a);
        SCOPED_TRACE("arguments:" + shown);
        const CommandLine line = parseArgs(c.args);
        EXPECT_EQ(line.mode, c.mode);
        EXPECT_EQ(line.window, c.window);
        EXPECT_EQ(line.exitStatus, c.exitStatus);
        // What must be printed follows from the expected mode: nothing for a game or the results,
        // the full text for help and version. A game's empty message matters as much as an error's
        // line, since it shows that nothing was complained about.
        switch (c.mode) {
            case LaunchMode::kPlay:
            case LaunchMode::kResults: EXPECT_EQ(line.message, ""); break;
            case LaunchMode::kHelp: EXPECT_EQ(line.message, helpText()); break;
            case LaunchMode::kVersion: EXPECT_EQ(line.message, versionText()); break;
            // One line naming the argument, then the usage and nothing else.
            case LaunchMode::kError: EXPECT_EQ(line.message, c.errorLine + usageText()); break;
        }
    }
}

// The option is a plain switch, so "=1" is a mistake and not another way to turn it on, and the
// shortened "--integer" is not taken for it. In both of those rows the switch must stay off.
TEST(CommandLine, IntegerScaleAsksForWholeMultiplesAloneOrWithOtherOptions) {
    struct IntegerCase {
        std::vector<const char*> args;
        LaunchMode mode;
        bool integerScale;
    };
    const IntegerCase cases[] = {
        {{}, LaunchMode::kPlay, false},
        {{"--integer-scale"}, LaunchMode::kPlay, true},
        {{"--window", "--integer-scale", "--computer"}, LaunchMode::kPlay, true},
        {{"--integer-scale=1"}, LaunchMode::kError, false},
        {{"--integer"}, LaunchMode::kError, false},
    };
    for (const IntegerCase& c : cases) {
        std::vector<const char*> argv{"vexa"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const CommandLine line = parseCommandLine(static_cast<int>(argv.size()), argv.data());
        // The first argument labels a failure; the empty list has none, and args[0] there would be
        // out of range.
        EXPECT_EQ(line.mode, c.mode) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(line.integerScale, c.integerScale) << (c.args.empty() ? "" : c.args[0]);
    }
}

// The option names, keys and variable names are the same in every language, so one list of words
// serves all catalogues; a translation that loses or changes one fails here with its language
// named.
TEST(CommandLine, HelpStartsWithTheUsageAndNamesEveryOptionAndKeyInEveryLanguage) {
  for (const std::string& language : testing::everyLanguage()) {
    // Made anew in each round, so it lasts just as long as the texts of that language are being
    // looked at.
    const testing::Speaking speaking{language};
    const std::string help = helpText();
    // rfind with position 0 can only match at the very start, so this asks whether the help begins
    // with the usage; a usage further down would give npos.
    EXPECT_EQ(help.rfind(usageText(), 0), 0u);
    for (const char* word : {"--window", "--integer-scale", "--colour-blind", "--colour-blind=off", "--new", "--results", "XDG_STATE_HOME", "--computer", "--computer=1", "--computer=both", "--level=",
                             "--computer-pause=", "--help", "-h", "--version", "RETURN", "TAB", "ESC", "SPACE",
                             "Alt+Enter", "vexa(6)", "--lang=L"}) {
        EXPECT_NE(help.find(word), std::string::npos) << language << ": " << word;
    }
    // Every language there is, Dutch first.
    EXPECT_NE(help.find("[--lang=" + languageChoices("|") + "]"), std::string::npos) << language;
    // Only the beginning is fixed, so more languages may follow these two.
    EXPECT_EQ(languageChoices("|").rfind("nl|en", 0), 0u);
    // Dutch has its own word for a player; the help in every other language must use the English
    // one.
    const std::string player = language == kDutch ? "speler " : "player ";
    EXPECT_NE(help.find(player + "1"), std::string::npos) << language;
    EXPECT_NE(help.find(player + "2"), std::string::npos) << language;
    // A brace left over is a place such as {1} that no value was put into, for instance after a
    // slip in a translation.
    EXPECT_EQ(help.find('{'), std::string::npos) << language << ": a value not filled in";
    // Fits a plain 80-column terminal.
    std::istringstream lines{help + usageText() + versionText()};
    // 79 and not 80, which leaves the last column free. Counted in characters, not bytes, as
    // translations may hold accented letters.
    for (std::string row; std::getline(lines, row);) EXPECT_LE(columnsOf(row), 79u) << row;
  }
  // Set only after the loop, when no other Speaking object is alive. The checks below then show
  // that English has its own usage line and that the Dutch word for it is nowhere in the help.
  const testing::Speaking english{"en"};
  EXPECT_EQ(firstLine(helpText()), "Usage: vexa [--window] [--new] [--integer-scale] [--colour-blind[=on|off]]\n");
  EXPECT_EQ(helpText().find("Gebruik"), std::string::npos);
}

// Needs no Speaking object: the expected lines are the Dutch texts as they stand in the code. The
// level's names are Dutch in the message too, and 'Sterk' is refused for its capital alone.
TEST(CommandLine, MistakesInDutch) {
    for (const auto& [args, line] : std::vector<std::pair<std::vector<const char*>, std::string>>{
             {{"--bogus"}, "vexa: onbekende optie '--bogus'\n"},
             {{"game"}, "vexa: onverwacht argument 'game'\n"},
             {{"--level=Sterk", "--computer"}, "vexa: --level neemt makkelijk, normaal of sterk, niet 'Sterk'\n"},
             {{"--lang=de"}, "vexa: --lang neemt " + languageChoices(" of ") + ", niet 'de'\n"},
         }) {
        const CommandLine parsed = parseArgs(args);
        EXPECT_EQ(parsed.mode, LaunchMode::kError);
        EXPECT_EQ(parsed.message, line + usageText());
        // The usage after the mistake must be Dutch as well, not only the line that names the
        // argument.
        EXPECT_EQ(firstLine(usageText()).rfind("Gebruik: vexa", 0), 0u);
    }
}

// The options' rows: each name, then its words from one column on.
std::vector<std::string> optionRows() {
    // Cuts the list of options out of the help: from the line break before "  --window " to the
    // next blank line. So --window has to stay the first option listed, and no blank line may
    // stand inside the list.
    const std::string help = helpText();
    const std::size_t from = help.find("\n  --window ");
    std::istringstream lines{help.substr(from, help.find("\n\n", from) - from)};
    std::vector<std::string> rows;
    for (std::string row; std::getline(lines, row);) {
        // Keeps the rows that begin a new option. This drops the empty row from the leading
        // newline and the indented rows on which a description runs on.
        if (row.starts_with("  -")) rows.push_back(row);
    }
    return rows;
}

TEST(CommandLine, EveryOptionsWordsStartInTheOneDescriptionColumnInEveryLanguage) {
  for (const std::string& language : testing::everyLanguage()) {
    const testing::Speaking speaking{language};
    // An index from 0: places 17 and 18 hold the two spaces and the words start at 19. A byte
    // index serves as a column here because the option names before it are plain ASCII.
    constexpr std::size_t kColumn = 19;
    const std::vector<std::string> rows = optionRows();
    // Without a least number an empty list would pass, as the loop would check nothing.
    ASSERT_GE(rows.size(), 10u);
    for (const std::string& row : rows) {
        // A name too long for the column stands alone, its words below.
        if (row.find(' ', 2) == std::string::npos) continue;
        // The row must reach past the column before it is cut and indexed there; ASSERT stops the
        // test where EXPECT would go on and read outside the row.
        ASSERT_GT(row.size(), kColumn) << row;
        EXPECT_EQ(row.substr(kColumn - 2, 2), "  ") << row;
        // With the two spaces before it, this fixes the start exactly: words that begin one place
        // further on would leave a space here.
        EXPECT_NE(row[kColumn], ' ') << row;
    }
  }
}

// The manual page lists every option the help names, in its synopsis and
// with an entry of its own.
TEST(CommandLine, TheManualPageListsEveryOptionOfTheHelp) {
    // The page is read from the path the build sets. A file that does not open ends the test at
    // once, since each later search would fail for the wrong reason.
    std::ifstream file(VEXA_MANUAL_PAGE_SOURCE);
    ASSERT_TRUE(file) << VEXA_MANUAL_PAGE_SOURCE;
    const std::string page{std::istreambuf_iterator<char>(file), {}};
    const std::size_t synopsis = page.find(".SH SYNOPSIS");
    const std::size_t description = page.find(".SH DESCRIPTION");
    const std::size_t options = page.find(".SH OPTIONS");
    const std::size_t keys = page.find(".SH KEYS");
    // The searches below take the synopsis as the stretch up to the description, and the entries
    // as the stretch from the options to the keys, so the order matters. The end is compared with
    // npos separately: npos is the largest value, and options < keys would hold for a missing KEYS
    // heading.
    ASSERT_TRUE(synopsis < description && options < keys && keys != std::string::npos);
    for (const std::string& row : optionRows()) {
        // "  -h, --help  ...", "  --level=L  ...": each name before its value.
        std::istringstream names{row.substr(2, row.find("  ", 2) - 2)};
        for (std::string name; std::getline(names, name, ',');) {
            // The part after a comma still has its space: " --help" becomes "--help".
            if (name.starts_with(" ")) name.erase(0, 1);
            // Cuts off the value, joined or optional: "--level=L" becomes "--level", and
            // "--colour-blind[=off]" becomes "--colour-blind".
            name = name.substr(0, name.find_first_of("=["));
            std::string roff;
            // Manual pages write a dash in an option as \-, so "--new" is searched for as
            // "\-\-new"; the plain spelling would not be found.
            for (const char c : name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
            const std::size_t entry = page.find(".TP\n", options);
            std::size_t listed = std::string::npos;
            // Goes from one .TP to the next until the KEYS section. When there are no more, find
            // gives npos, which is not below `keys`, so the loop ends then too.
            for (std::size_t at = entry; at < keys; at = page.find(".TP\n", at + 1)) {
                // ".TP\n" is 4 characters long, so at + 4 is where the entry's own line starts,
                // the one with the option's names. Only that line is searched, so a mention in
                // another option's description does not count as an entry.
                const std::size_t line = page.find('\n', at + 4);
                if (page.substr(at + 4, line - at - 4).find(roff) != std::string::npos) listed = at;
            }
            EXPECT_NE(listed, std::string::npos) << name << " has no entry under OPTIONS";
            // Short names such as -h need an entry but not a place in the synopsis.
            if (name.starts_with("--")) {
                // The first mention after the SYNOPSIS heading must come before the DESCRIPTION
                // heading. A name that is not found at all gives npos and fails as well.
                EXPECT_LT(page.find(roff, synopsis), description) << name << " is not in the synopsis";
            }
        }
    }
}

// --new stands between the computer's options here to show that it neither ends the reading nor
// resets what came before it, and that a level given as a separate argument is still read after
// it.
TEST(CommandLine, NewIsANewGameWithWhateverElseIsAsked) {
    EXPECT_FALSE(parseArgs({}).newGame);
    EXPECT_TRUE(parseArgs({"--new"}).newGame);
    const CommandLine both = parseArgs({"--computer=1", "--new", "--level", "normaal"});
    EXPECT_TRUE(both.newGame);
    EXPECT_EQ(both.computer.plays, ComputerPlays::kPlayer1);
    EXPECT_EQ(both.computer.level, ComputerLevel::kNormal);
}

// Three answers are kept apart: on, off and not asked. settleSettings needs the last one, since
// without a request the kept setting stands, while an explicit off replaces it.
TEST(CommandLine, ColourBlindIsOnOrOffFromNowOnAndNothingWithoutIt) {
    const testing::Speaking english{"en"};
    struct ColourCase {
        std::vector<const char*> args;
        // Empty means that the option was not given, which is not the same as false.
        std::optional<bool> colourBlind;
        const char* errorLine;  // null when it plays
    };
    // The last of several wins: on followed by "=off" gives off. An empty value after '=' is
    // refused and not read as the bare option, and the separate "off" gets a line that spells out
    // the joined form.
    const ColourCase cases[] = {
        {{}, std::nullopt, nullptr},
        {{"--colour-blind"}, true, nullptr},
        {{"--colour-blind=on", "--window"}, true, nullptr},
        {{"--colour-blind=off"}, false, nullptr},
        {{"--colour-blind", "--colour-blind=off"}, false, nullptr},
        {{"--colour-blind=yes"}, std::nullopt, "vexa: --colour-blind takes on or off, not 'yes'"},
        {{"--colour-blind="}, std::nullopt, "vexa: --colour-blind takes on or off, not ''"},
        // Its value may be left out, so a value must be joined to it.
        {{"--colour-blind", "off"}, true, "vexa: --colour-blind takes its value after '=': --colour-blind=off"},
        {{"--color-blind"}, std::nullopt, "vexa: unknown option '--color-blind'"},
    };
    for (const ColourCase& c : cases) {
        const CommandLine line = parseArgs(c.args);
        const std::string what = c.args.empty() ? "(none)" : c.args[0];
        // A row without an error line must start a game with the expected answer. A row with one
        // is judged by its message, which must be that line, a newline and the usage.
        if (c.errorLine == nullptr) {
            EXPECT_EQ(line.mode, LaunchMode::kPlay) << what;
            EXPECT_EQ(line.colourBlind, c.colourBlind) << what;
        } else {
            EXPECT_EQ(line.message, std::string(c.errorLine) + "\n" + usageText()) << what;
        }
    }
}

TEST(CommandLine, VersionNamesTheProgramAndAThreePartVersion) {
    const std::string first = firstLine(versionText());
    ASSERT_EQ(first.rfind("vexa ", 0), 0u);
    // Leaves out the 5 characters of "vexa " and the newline, 6 in all: a first line of 11
    // characters, such as "vexa 1.2.3" with its newline, leaves the 5 of "1.2.3".
    const std::string version = first.substr(5, first.size() - 6);
    EXPECT_EQ(version, kProgramVersion);
    int parts = 0;
    std::istringstream in{version};
    // Splits at the dots. Two dots in a row give an empty piece, which is refused; a dot at the
    // end gives no piece at all, so there the count of parts shows the mistake.
    for (std::string piece; std::getline(in, piece, '.'); ++parts) {
        EXPECT_FALSE(piece.empty());
        EXPECT_EQ(piece.find_first_not_of("0123456789"), std::string::npos) << piece;
    }
    EXPECT_EQ(parts, 3);
}

// Covers the seat, the level and the pause together, because they depend on each other: the last
// two are refused without a computer, wherever they stand in the list.
TEST(CommandLine, TheComputerTakesTheSeatAndLevelAskedForAndAMistakeNamesTheValue) {
    const testing::Speaking english{"en"};
    struct ComputerCase {
        std::vector<const char*> args;
        ComputerPlays plays;
        ComputerLevel level;
        const char* errorLine;  // null when it plays
        // Rows that give no pause expect the usual one, so they also show that no other option
        // changes it.
        double pause = kComputerPause;
    };
    // --level may come before --computer, so whether a computer plays can only be judged once the
    // whole list is read. The levels are taken by their Dutch and their English names whatever
    // language is spoken, while the messages name them in the spoken one.
    const ComputerCase cases[] = {
        {{}, ComputerPlays::kNobody, ComputerLevel::kStrong, nullptr},
        {{"--computer"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong, nullptr},
        {{"--computer=2"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong, nullptr},
        {{"--computer=1", "--window"}, ComputerPlays::kPlayer1, ComputerLevel::kStrong, nullptr},
        {{"--computer=both"}, ComputerPlays::kBoth, ComputerLevel::kStrong, nullptr},
        {{"--computer=1", "--computer"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong, nullptr},
        {{"--level=makkelijk", "--computer"}, ComputerPlays::kPlayer2, ComputerLevel::kEasy, nullptr},
        {{"--computer", "--level=normaal"}, ComputerPlays::kPlayer2, ComputerLevel::kNormal, nullptr},
        {{"--computer", "--level=easy"}, ComputerPlays::kPlayer2, ComputerLevel::kEasy, nullptr},
        {{"--computer", "--level", "strong"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong, nullptr},
        {{"--computer=both", "--computer-pause=0"}, ComputerPlays::kBoth, ComputerLevel::kStrong, nullptr, 0},
        {{"--computer=3"}, ComputerPlays::kNobody, ComputerLevel::kStrong, "vexa: --computer takes 1, 2 or both, not '3'"},
        {{"--computer="}, ComputerPlays::kNobody, ComputerLevel::kStrong, "vexa: --computer takes 1, 2 or both, not ''"},
        // --computer's value may be left out, so a value must be joined to it.
        {{"--computer", "2"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong,
         "vexa: --computer takes its value after '=': --computer=2"},
        {{"--computer", "both"}, ComputerPlays::kBoth, ComputerLevel::kStrong,
         "vexa: --computer takes its value after '=': --computer=both"},
        {{"--computer", "3"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong, "vexa: unexpected argument '3'"},
        {{"--", "--computer"}, ComputerPlays::kNobody, ComputerLevel::kStrong,
         "vexa: unexpected argument '--computer'"},
        {{"--computer=\x1b[31m"}, ComputerPlays::kNobody, ComputerLevel::kStrong,
         "vexa: --computer takes 1, 2 or both, not '\\x1b[31m'"},
        {{"--computers"}, ComputerPlays::kNobody, ComputerLevel::kStrong, "vexa: unknown option '--computers'"},
        {{"--computer", "--level=Sterk"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong,
         "vexa: --level takes easy, normal or strong, not 'Sterk'"},
        {{"--level=sterk"}, ComputerPlays::kNobody, ComputerLevel::kStrong,
         "vexa: --level and --computer-pause need --computer"},
        {{"--computer-pause=0"}, ComputerPlays::kNobody, ComputerLevel::kStrong,
         "vexa: --level and --computer-pause need --computer"},
        {{"--computer", "--computer-pause=11"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong,
         "vexa: --computer-pause takes seconds from 0 to 10, not '11'"},
        {{"--computer", "--computer-pause=0.5s"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong,
         "vexa: --computer-pause takes seconds from 0 to 10, not '0.5s'"},
        {{"--computer", "--computer-pause=nan"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong,
         "vexa: --computer-pause takes seconds from 0 to 10, not 'nan'"},
        // A value that needs one follows after "=" or as the next argument.
        {{"--computer", "--level", "normaal"}, ComputerPlays::kPlayer2, ComputerLevel::kNormal, nullptr},
        {{"--level", "makkelijk", "--computer=1"}, ComputerPlays::kPlayer1, ComputerLevel::kEasy, nullptr},
        {{"--computer", "--computer-pause", "0"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong, nullptr, 0},
        {{"--computer", "--level"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong,
         "vexa: --level needs a value: easy, normal or strong"},
        {{"--computer", "--computer-pause"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong,
         "vexa: --computer-pause needs a value: seconds from 0 to 10"},
        {{"--computer", "--level", "--window"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong,
         "vexa: --level takes easy, normal or strong, not '--window'"},
        {{"--computer", "--level="}, ComputerPlays::kPlayer2, ComputerLevel::kStrong,
         "vexa: --level takes easy, normal or strong, not ''"},
        {{"--computer", "--levels=sterk"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong,
         "vexa: unknown option '--levels=sterk'"},
        {{"--", "--level", "sterk"}, ComputerPlays::kNobody, ComputerLevel::kStrong,
         "vexa: unexpected argument '--level'"},
        // Plain decimal seconds only: what strtod would also read is refused.
        {{"--computer", "--computer-pause", "2"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong, nullptr, 2},
        {{"--computer", "--computer-pause=10"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong, nullptr, 10},
        {{"--computer", "--computer-pause=.25"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong, nullptr, 0.25},
        {{"--computer", "--computer-pause=1.5"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong, nullptr, 1.5},
        {{"--computer", "--computer-pause= 5"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong,
         "vexa: --computer-pause takes seconds from 0 to 10, not ' 5'"},
        {{"--computer", "--computer-pause=0x5"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong,
         "vexa: --computer-pause takes seconds from 0 to 10, not '0x5'"},
        {{"--computer", "--computer-pause=0x1p3"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong,
         "vexa: --computer-pause takes seconds from 0 to 10, not '0x1p3'"},
        {{"--computer", "--computer-pause=1e-400"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong,
         "vexa: --computer-pause takes seconds from 0 to 10, not '1e-400'"},
        {{"--computer", "--computer-pause=1e0"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong,
         "vexa: --computer-pause takes seconds from 0 to 10, not '1e0'"},
        {{"--computer", "--computer-pause=+1"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong,
         "vexa: --computer-pause takes seconds from 0 to 10, not '+1'"},
        {{"--computer", "--computer-pause=-0"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong,
         "vexa: --computer-pause takes seconds from 0 to 10, not '-0'"},
        {{"--computer", "--computer-pause=1.2.3"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong,
         "vexa: --computer-pause takes seconds from 0 to 10, not '1.2.3'"},
        {{"--computer", "--computer-pause=."}, ComputerPlays::kPlayer2, ComputerLevel::kStrong,
         "vexa: --computer-pause takes seconds from 0 to 10, not '.'"},
        {{"--computer", "--computer-pause=10.5"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong,
         "vexa: --computer-pause takes seconds from 0 to 10, not '10.5'"},
        {{"--computer", "--computer-pause", "-1"}, ComputerPlays::kPlayer2, ComputerLevel::kStrong,
         "vexa: --computer-pause takes seconds from 0 to 10, not '-1'"},
    };
    for (const ComputerCase& c : cases) {
        std::string what;
        for (const char* arg : c.args) what += std::string("'") + arg + "' ";
        const CommandLine line = parseArgs(c.args);
        // The seat, level and pause are compared for rows that start a game; a refused row is
        // judged by its mode, status and message.
        if (c.errorLine == nullptr) {
            EXPECT_EQ(line.mode, LaunchMode::kPlay) << what;
            EXPECT_EQ(line.computer.plays, c.plays) << what;
            EXPECT_EQ(line.computer.level, c.level) << what;
            // An exact comparison is right here: 0, 0.25, 1.5, 2 and 10 have exact binary values,
            // and the usual pause is compared with the very constant it comes from.
            EXPECT_EQ(line.computer.pause, c.pause) << what;
        } else {
            EXPECT_EQ(line.mode, LaunchMode::kError) << what;
            EXPECT_EQ(line.exitStatus, 2) << what;
            // These error lines are written without a newline, so it is added before the usage.
            EXPECT_EQ(line.message, std::string(c.errorLine) + "\n" + usageText()) << what;
        }
    }
}

}  // namespace
}  // namespace vexa

namespace vexa {
namespace {

// --online invites (to the page it names), --join joins, --broker goes with one of them.
TEST(CommandLine, FarAwayOptionsInviteOrJoinAndRefuseWhatCannotGoTogether) {
    // What a list with --online, --join or --broker must give. The texts are empty when nothing
    // was asked, except `page`, which has a default on this machine even for the player who joins.
    struct FarCase {
        std::vector<const char*> args;
        bool online;
        const char* page;
        const char* join;
        const char* broker;
        const char* errorLine;  // null: a game
    };
    // The separate form "--join x" works like "--join=x", and a join text is kept just as it was
    // typed, whether code or whole link. --online takes its page only after '=', and --broker
    // alone, or --computer beside --online, is a mistake. The error lines are Dutch, as no other
    // language is set, and end in their own newline.
    const FarCase cases[] = {
        {{"--online"}, true, "http://127.0.0.1:8080/", "", "", nullptr},
        {{"--online=https://vexa.example/"}, true, "https://vexa.example/", "", "", nullptr},
        {{"--online", "--broker=tls://b.example:4443"}, true, "http://127.0.0.1:8080/", "", "tls://b.example:4443", nullptr},
        {{"--join=ABEiM0RVZneImaq7zN3u_w"}, false, "http://127.0.0.1:8080/", "ABEiM0RVZneImaq7zN3u_w", "", nullptr},
        {{"--join", "http://h/#spel=x", "--broker", "nats://h:1"}, false, "http://127.0.0.1:8080/", "http://h/#spel=x",
         "nats://h:1", nullptr},
        {{"--online=ftp://x"}, true, "ftp://x", "", "", "vexa: --online neemt het http- of https-adres van de pagina, niet 'ftp://x'\n"},
        {{"--join"}, false, "", "", "", "vexa: --join heeft de link of code nodig die je kreeg\n"},
        {{"--join="}, false, "", "", "", "vexa: --join heeft de link of code nodig die je kreeg\n"},
        {{"--online", "--join=x"}, true, "", "x", "", "vexa: --online en --join: de een nodigt uit, de ander speelt mee\n"},
        {{"--online", "--computer"}, true, "", "", "", "vexa: --computer speelt aan dit toetsenbord: niet met --online of --join\n"},
        {{"--broker=nats://h:1"}, false, "", "", "nats://h:1", "vexa: --broker heeft --online of --join nodig\n"},
        {{"--online", "--broker=ws://h:1"}, true, "", "", "", "vexa: --broker neemt een nats://- of tls://-adres, niet 'ws://h:1'\n"},
    };
    for (const FarCase& c : cases) {
        std::string shown;
        for (const char* a : c.args) shown += " " + quotedArgument(a);
        SCOPED_TRACE("arguments:" + shown);
        // `c` is const, so the program's name goes into a copy.
        std::vector<const char*> args = c.args;
        args.insert(args.begin(), "vexa");
        const CommandLine line = parseCommandLine(static_cast<int>(args.size()), args.data());
        // Only the mode and the message are checked for a mistake; `continue` passes over the
        // other columns, which describe a game.
        if (c.errorLine != nullptr) {
            EXPECT_EQ(line.mode, LaunchMode::kError);
            EXPECT_EQ(line.message, c.errorLine + usageText());
            continue;
        }
        // Each of the four is compared in every game row, so an option that also changed one of
        // its neighbours would be noticed: joining must leave `online` off, and inviting must
        // leave `join` empty.
        EXPECT_EQ(line.mode, LaunchMode::kPlay);
        EXPECT_EQ(line.online, c.online);
        EXPECT_EQ(line.page, c.page);
        EXPECT_EQ(line.join, c.join);
        EXPECT_EQ(line.broker, c.broker);
    }
}

}  // namespace
}  // namespace vexa
