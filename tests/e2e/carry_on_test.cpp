// SPDX-License-Identifier: GPL-2.0-or-later
// A saved game carried on in the real window: the title names the seats of
// the game played, whatever the options asked, and options that asked for
// other seats are said to be left for a new game.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/steps.h"

namespace vexa::e2e {
namespace {

const std::string kAgainstTheComputer = "VEXA - speler 1: jij, speler 2: de computer (sterk)";

bool saveAppears(const std::string& folder, milliseconds bound) {
    const auto until = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < until) {
        if (std::filesystem::exists(folder + "/vexa/game.sav")) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

struct Case {
    const char* name;
    std::vector<std::string> savedWith;  // the options of the run that saves
    std::string savedTitle;
    std::vector<std::string> carriedOnWith;
    std::string askedTitle;   // the title before the question is answered
    std::string playedTitle;  // after J
    bool noteExpected;
};

TEST(CarriedOnWindow, TheTitleNamesTheSavedSeatsAndOtherAskedSeatsAreSaid) {
    for (const Case& c : {Case{"two people saved, --computer asked", {"--window"}, "VEXA",
                               {"--window", "--computer"}, kAgainstTheComputer, "VEXA", true},
                          Case{"--computer saved, two people asked", {"--window", "--computer", "--computer-pause=0"},
                               kAgainstTheComputer, {"--window"}, "VEXA", kAgainstTheComputer, false}}) {
        SCOPED_TRACE(c.name);
        char pattern[] = "/tmp/vexa-carry-on-XXXXXX";
        const std::string folder = ::mkdtemp(pattern);
        const std::vector<std::string> state = {"XDG_STATE_HOME=" + folder};
        {
            VexaSession vexa;
            ASSERT_TRUE(vexa.start(state, {}, c.savedWith, c.savedTitle)) << vexa.failure();
            goToFirstChoice(vexa);
            // Player 1's confirm, then player 2's (the computer's, when it plays).
            ASSERT_TRUE(vexa.press({"Return"}));
            ASSERT_TRUE(vexa.press({"Tab"}));
            ASSERT_TRUE(saveAppears(folder, kStepBound)) << "no save written";
            vexa.program().signal(SIGTERM);
            ASSERT_TRUE(vexa.program().wait(kStepBound));
        }
        VexaSession vexa;
        ASSERT_TRUE(vexa.start(state, {}, c.carriedOnWith, c.askedTitle)) << vexa.failure();
        ASSERT_TRUE(vexa.waitFor([](const Picture& p) { return p.text(30, 1, 14) == "Verder spelen?"; }, kStartBound))
            << "no question";
        ASSERT_TRUE(vexa.press({"j"}));
        EXPECT_NE(vexa.server().findWindow(c.playedTitle, vexa.program(), kStepBound), 0u)
            << "no window titled '" << c.playedTitle << "'";
        vexa.program().signal(SIGTERM);
        ASSERT_TRUE(vexa.program().wait(kStepBound));
        const std::string errors = vexa.program().errorOutput();
        EXPECT_EQ(errors.find("gaat verder met zijn eigen spelers") != std::string::npos, c.noteExpected) << errors;
        std::filesystem::remove_all(folder);
    }
}

}  // namespace
}  // namespace vexa::e2e
