// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the desktop program's options: what each argument list starts,
// what it prints and with which status it ends.
#include "platform/sdl/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace vexa {
namespace {

// Runs parseCommandLine on an argument list as main would get it: the program name goes in front,
// so {"--help"} arrives as argc 2 with the option at index 1. Unlike main's argv, the array has no
// null pointer after its last entry, so the parser must stop by argc.
CommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "vexa");
    return parseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLineTest, EachArgumentListGivesItsModeWindowAndStatus) {
    struct Case {
        std::vector<const char*> args;
        LaunchMode mode;
        bool window;
        int status;
    };
    const Case cases[] = {
        {{}, LaunchMode::kPlay, false, 0},
        {{"--window"}, LaunchMode::kPlay, true, 0},
        {{"--window", "--window"}, LaunchMode::kPlay, true, 0},
        {{"--help"}, LaunchMode::kHelp, false, 0},
        {{"-h"}, LaunchMode::kHelp, false, 0},
        {{"--version"}, LaunchMode::kVersion, false, 0},
        // The first of help and version wins; nothing after it is read.
        {{"--version", "--help"}, LaunchMode::kVersion, false, 0},
        {{"--help", "--bogus"}, LaunchMode::kHelp, false, 0},
        {{"--bogus", "--help"}, LaunchMode::kError, false, 2},
        {{"--window", "--bogus"}, LaunchMode::kError, true, 2},
        {{"-window"}, LaunchMode::kError, false, 2},
        {{"--Window"}, LaunchMode::kError, false, 2},
        {{"--"}, LaunchMode::kError, false, 2},
        {{"game"}, LaunchMode::kError, false, 2},
        {{""}, LaunchMode::kError, false, 2},
    };
    for (const Case& c : cases) {
        std::string what;
        // The quotes keep an empty argument visible in a failure message, as ''.
        for (const char* arg : c.args) what += std::string("'") + arg + "' ";
        const CommandLine line = parse(c.args);
        EXPECT_EQ(line.mode, c.mode) << what;
        EXPECT_EQ(line.window, c.window) << what;
        EXPECT_EQ(line.exitStatus, c.status) << what;
        // Only a plain start must have nothing to print; the tests below compare the texts of the
        // other modes.
        if (c.mode == LaunchMode::kPlay) {
            EXPECT_EQ(line.message, "") << what;
        }
    }
}

// A leading dash makes a mistake an unknown option; anything else, the empty string included, is
// an unexpected argument.
TEST(CommandLineTest, AMistakeIsOneLineNamingItThenTheUsage) {
    struct Case {
        const char* arg;
        std::string firstLine;
    };
    const Case cases[] = {
        {"--bogus", "vexa: unknown option '--bogus'"},
        {"-x", "vexa: unknown option '-x'"},
        {"extra", "vexa: unexpected argument 'extra'"},
        {"", "vexa: unexpected argument ''"},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse({c.arg});
        // Compared whole, so text added before, between or after the two parts fails too.
        EXPECT_EQ(line.message, c.firstLine + "\n" + usageText()) << c.arg;
    }
}

TEST(CommandLineTest, HelpStartsWithTheUsageAndVersionNamesTheProgram) {
    EXPECT_EQ(parse({"--help"}).message, helpText());
    // With start position 0, rfind can match only at the very beginning, so 0 means the help has
    // the usage as its prefix.
    EXPECT_EQ(helpText().rfind(usageText(), 0), 0u);
    for (const char* option : {"--window", "--help", "--version", "Alt+Enter"}) {
        EXPECT_NE(helpText().find(option), std::string::npos) << option;
    }
    const std::string version = parse({"--version"}).message;
    EXPECT_EQ(version, versionText());
    // The whole first line must match, so nothing may follow the version number on it; without a
    // newline, substr takes the entire text.
    EXPECT_EQ(version.substr(0, version.find('\n')), "vexa " + std::string(kProgramVersion));
}

}  // namespace
}  // namespace vexa
