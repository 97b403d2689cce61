// SPDX-License-Identifier: GPL-2.0-or-later
// The kept settings: the file's text, where it lives, and a start's
// settings from the file and the options, kept for the next start.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/settings.h"
#include "tests/support/languages.h"

namespace vexa::app {
namespace {

TEST(Settings, TheFileGivesItsSettingOrTheDefaultsAndSaysWhichLineItCouldNotUse) {
    const testing::Speaking english{"en"};
    struct Case {
        const char* text;
        bool colourBlind;
        const char* problem;  // empty: used
    };
    const Case cases[] = {
        {"", false, ""},
        {"colour-blind=on\n", true, ""},
        {"colour-blind=on", true, ""},
        {"# kept by vexa\n\ncolour-blind=off\r\n", false, ""},
        {"colour-blind=off\ncolour-blind=on\n", true, ""},
        {"colour-blind=yes\n", false, "line 1 is 'colour-blind=yes', not colour-blind=on or colour-blind=off"},
        {"colour-blind=on\n size=2\n", false, "line 2 is ' size=2', not colour-blind=on or colour-blind=off"},
        {"colour-blind = on\n", false, "line 1 is 'colour-blind = on', not colour-blind=on or colour-blind=off"},
        {"\x1b[31m\n", false, "line 1 is '\\x1b[31m', not colour-blind=on or colour-blind=off"},
    };
    for (const Case& c : cases) {
        const ReadSettings read = parseSettings(c.text);
        EXPECT_EQ(read.settings.colourBlind, c.colourBlind) << c.text;
        EXPECT_EQ(read.problem, c.problem) << c.text;
    }
    for (const bool on : {false, true}) EXPECT_EQ(parseSettings(formatSettings(Settings{on})).settings, Settings{on});
    EXPECT_EQ(configDirectory("/x/config", "/home/a"), "/x/config/vexa");
    EXPECT_EQ(configDirectory("relative", "/home/a"), "/home/a/.config/vexa");
    EXPECT_EQ(configDirectory(nullptr, "/home/a"), "/home/a/.config/vexa");
    EXPECT_EQ(configDirectory("", "relative"), "");
}

class KeptSettings : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vexa-settings-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        folder_ = root_ + "/config/vexa";  // made by the first write
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    Settings settle(std::optional<bool> asked) {
        warnings_.clear();
        return settleSettings(folder_, asked, [this](const std::string& w) { warnings_.push_back(w); });
    }
    std::string file() const {
        std::ifstream in(folder_ + "/settings", std::ios::binary);
        return in ? std::string{std::istreambuf_iterator<char>(in), {}} : "(none)";
    }
    void writeFile(const std::string& text) {
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ + "/settings", std::ios::binary) << text;
    }

    const testing::Speaking english_{"en"};
    std::string root_, folder_;
    std::vector<std::string> warnings_;
};

TEST_F(KeptSettings, WhatTheOptionAsksIsKeptForTheNextStartsUntilItIsUndone) {
    // Nothing asked, nothing kept: the designed look, and no file made.
    EXPECT_FALSE(settle(std::nullopt).colourBlind);
    EXPECT_EQ(file(), "(none)");
    EXPECT_TRUE(settle(true).colourBlind);
    EXPECT_EQ(file(), formatSettings(Settings{true}));
    // Next starts without the option: still on.
    for (int start = 0; start < 2; ++start) EXPECT_TRUE(settle(std::nullopt).colourBlind);
    EXPECT_FALSE(settle(false).colourBlind);
    EXPECT_FALSE(settle(std::nullopt).colourBlind);
    EXPECT_EQ(file(), formatSettings(Settings{false}));
    EXPECT_TRUE(warnings_.empty());
    // Written the atomic way: nothing left beside the file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1);
}

TEST_F(KeptSettings, ABrokenFileGivesTheDefaultsAndOneLineAndIsLeftAsItIsUnlessReplaced) {
    const std::string broken = "colour-blind=on\n\x01\x02garbage\n";
    writeFile(broken);
    EXPECT_FALSE(settle(std::nullopt).colourBlind);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(warnings_[0], "cannot use the settings in '" + folder_ +
                                "/settings': line 2 is '\\x01\\x02garbage', not colour-blind=on or "
                                "colour-blind=off; the defaults stand");
    EXPECT_EQ(file(), broken);
    // Too long to be ours.
    writeFile(std::string(5000, '#'));
    EXPECT_FALSE(settle(std::nullopt).colourBlind);
    EXPECT_EQ(warnings_.size(), 1u);
    // The option's setting replaces a broken file.
    writeFile(broken);
    EXPECT_TRUE(settle(true).colourBlind);
    EXPECT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(file(), formatSettings(Settings{true}));
    EXPECT_TRUE(settle(std::nullopt).colourBlind);
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(KeptSettings, AFolderThatCannotBeWrittenKeepsNothingButTheRunHasWhatWasAsked) {
    // Its place is taken by a file: not even root can make the folder.
    std::ofstream(root_ + "/config") << "a file";
    EXPECT_TRUE(settle(true).colourBlind);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_EQ(warnings_[0].rfind("--colour-blind is not kept: ", 0), 0u) << warnings_[0];
    // No folder at all (no XDG_CONFIG_HOME, no HOME).
    warnings_.clear();
    EXPECT_TRUE(settleSettings("", true, [this](const std::string& w) { warnings_.push_back(w); }).colourBlind);
    EXPECT_EQ(warnings_.size(), 1u);
}

}  // namespace
}  // namespace vexa::app
