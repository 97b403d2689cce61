// SPDX-License-Identifier: GPL-2.0-or-later
// The golden traces: every seeded game in tests/golden/traces, replayed from
// its presses, presents and sounds exactly what its trace holds.
//
// A change meant to change what a player sees or hears (a text, a colour, a
// tune, a timing) changes the traces: regenerate them with
//     tools/regenerate-traces
// and commit them in a commit of their own whose message says why. Any
// other change must leave them identical.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/golden/replay.h"

namespace vexa {
namespace {

std::vector<std::filesystem::path> goldenTraces() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(VEXA_GOLDEN_TRACES)) {
        if (entry.path().extension() == ".trace") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The file line of output event `index` (comments, start and presses come first).
int lineOfEvent(const std::filesystem::path& file, std::size_t index) {
    std::ifstream in(file);
    int line = 0;
    std::size_t events = 0;
    for (std::string text; std::getline(in, text);) {
        ++line;
        if (text.empty() || text[0] == '#' || text.rfind("start ", 0) == 0 || text.rfind("press ", 0) == 0) continue;
        if (events++ == index) return line;
    }
    return line + 1;
}

class GoldenTrace : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(GoldenTrace, ReplayPresentsAndSoundsExactlyTheTrace) {
    const std::filesystem::path& file = GetParam();
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    const GameTrace golden = readTrace(in);
    ASSERT_FALSE(golden.events.empty()) << file;
    const GameTrace replayed = replayGame(golden);

    const std::vector<std::string>& want = golden.events;
    const std::vector<std::string>& got = replayed.events;
    const auto [w, g] = std::mismatch(want.begin(), want.end(), got.begin(), got.end());
    if (w == want.end() && g == got.end()) return;
    const std::size_t index = static_cast<std::size_t>(w - want.begin());
    ADD_FAILURE() << "game " << file.stem().string() << " differs from its golden trace at event " << index + 1
                  << " (" << file.string() << ":" << lineOfEvent(file, index) << ")\n"
                  << "  trace:  " << (w == want.end() ? "(the trace ends here)" : *w) << "\n"
                  << "  replay: " << (g == got.end() ? "(the replay ends here)" : *g) << "\n"
                  << "If the change is meant to change what a player sees or hears, run\n"
                  << "  tools/regenerate-traces\n"
                  << "and commit the traces on their own, saying why; otherwise this is a fault.";
}

std::string nameOf(const ::testing::TestParamInfo<std::filesystem::path>& info) {
    std::string name = info.param.stem().string();
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Games, GoldenTrace, ::testing::ValuesIn(goldenTraces()), nameOf);

TEST(TraceFormat, PressesAndEventsReadBackAsWritten) {
    GameTrace trace;
    trace.startSecondsSinceMidnight = 86399.123456789012;
    trace.presses = {{0, "\r", false},
                     {19886, std::string("\0\x48", 2), false},  // a key without a character
                     {19886, {}, true},                          // a modifier alone, same time
                     {123456789012, "\xff", false},              // code page 437's 255
                     {123456789013, " ", false}};
    trace.events = {"picture 0 0123456789abcdef", "tone 5 6 440", "exit 0"};
    std::stringstream text;
    writeTrace(text, trace, "two lines\nof comment");
    const GameTrace back = readTrace(text);
    EXPECT_EQ(back.startSecondsSinceMidnight, trace.startSecondsSinceMidnight);
    EXPECT_EQ(back.presses, trace.presses);
    EXPECT_EQ(back.events, trace.events);
}

}  // namespace
}  // namespace vexa
