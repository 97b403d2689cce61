// SPDX-License-Identifier: GPL-2.0-or-later
// Every way out of the program, and a machine without a sound device.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "tests/e2e/steps.h"

namespace vexa::e2e {
namespace {

// Skips the rules pages with ESC and waits for the first turn's choice.
void goToFirstChoice(VexaSession& vexa) {
    ASSERT_TRUE(vexa.waitFor(pageOneShown, kStartBound)) << vexa.lookError();
    ASSERT_TRUE(vexa.press({"Escape"}));
    ASSERT_TRUE(vexa.waitFor(choiceShown)) << "no choice shown";
}

// The intro tune is playing: the title is up, the body text not yet.
bool introTunePlaying(const Picture& p) {
    return p.text(3, 1, static_cast<int>(kTitle.size())) == kTitle && p.text(5, 1, 40) == std::string(40, ' ');
}

TEST(WaysOut, EscapeThenSpacePlaysTheEndTuneAndExitsWithoutAKey) {
    VexaSession vexa;
    ASSERT_TRUE(vexa.start()) << vexa.failure();
    goToFirstChoice(vexa);
    ASSERT_TRUE(vexa.press({"Escape"}));
    const auto question = vexa.waitFor([](const Picture& p) { return p.text(28, 1, 79) == kStopQuestion; });
    ASSERT_TRUE(question) << "no stop question";
    const std::set<int> ink = question->ink(28, 1, 79);
    EXPECT_TRUE(ink == std::set<int>{9} || ink == std::set<int>{7});
    EXPECT_EQ(shownMarks(*question).size(), 1u) << "the mark stays while the question blinks";

    ASSERT_TRUE(vexa.press({"space"}));
    // No further key: the program ends on its own.
    EXPECT_EQ(vexa.program().wait(kStepBound), 0);
    EXPECT_FALSE(vexa.program().killedBySignal());
    EXPECT_EQ(vexa.program().errorOutput(), "");

    // The question's cue, then the end tune; the program ends as its last
    // note is due, so that note is cut short or never heard.
    const std::vector<float> samples = vexa.recording();
    const std::vector<xtest::HeardTone> tones = xtest::findTones(samples, kSampleRate);
    std::size_t cue = tones.size();
    for (std::size_t i = 0; i < tones.size(); ++i) {
        if (std::abs(tones[i].frequency - kCuePitch) < 2.0 && coversTicks(tones[i].length(), kLength12.soundingTicks)) {
            cue = i;
        }
    }
    ASSERT_LT(cue, tones.size()) << "no question cue heard";
    // The program ends when the last note is due by its clock; the disk
    // driver's stream runs behind real time by a load-dependent amount, so
    // the recording ends somewhere in the tune: every note heard but the
    // last is complete and in its place; the last may be cut (its fade-out
    // then reaching a little beyond the cut).
    const std::size_t heard = tones.size() - cue - 1;
    std::cout << heard << " notes of the end tune heard, the last " << tones.back().length() << " samples long\n";
    ASSERT_GE(heard, 3u) << "the end tune did not start";
    ASSERT_LE(heard, 17u);
    expectTuneNotes(tones, cue + 1, heard - 1);
    const xtest::HeardTone& last = tones.back();
    const std::int64_t noteSpacing = kLength21.soundingTicks + kLength21.silentTicks;
    EXPECT_TRUE(coversTicks(last.begin - tones[cue + 1].begin, static_cast<std::int64_t>(heard - 1) * noteSpacing))
        << "the last note heard starts " << last.begin - tones[cue + 1].begin << " samples after the first";
    EXPECT_LE(last.length(), samplesOfTicks(kLength21.soundingTicks) + kSampleRate * 3 / 1000);
    if (last.length() > kSampleRate / 50) {
        EXPECT_NEAR(last.frequency, kTunePitches[heard - 1], 1.0) << "the last note heard";
    }
}

// How to reach a moment of the game; false when the run went past it before
// a look caught it (the intro tune lasts under two seconds, which the looks
// of a heavily loaded machine can miss), and the run is started again.
struct Moment {
    const char* what;
    std::function<bool(VexaSession&)> reach;
};

const Moment kMoments[] = {
    {"while the intro tune plays",
     [](VexaSession& vexa) {
         // The title comes with the tune; the body text after it.
         const auto seen = vexa.waitFor(
             [](const Picture& p) { return p.text(3, 1, static_cast<int>(kTitle.size())) == kTitle; }, kStartBound);
         EXPECT_TRUE(seen) << vexa.lookError();
         return !seen || introTunePlaying(*seen);
     }},
    {"while the prompt blinks",
     [](VexaSession& vexa) {
         EXPECT_TRUE(vexa.waitFor(pageOneShown, kStartBound)) << vexa.lookError();
         return true;
     }},
    {"while a turn waits for the choice",
     [](VexaSession& vexa) {
         goToFirstChoice(vexa);
         return true;
     }},
};

// Starts the program, reaches each moment in turn and ends it there with
// `end`, then checks that it ended by itself, with `status`, nothing on
// stderr and its window gone.
void endAtEveryMoment(const std::function<void(VexaSession&)>& end, int status) {
    constexpr int kAttempts = 4;
    for (const Moment& moment : kMoments) {
        SCOPED_TRACE(moment.what);
        for (int attempt = 1;; ++attempt) {
            VexaSession vexa;
            ASSERT_TRUE(vexa.start()) << vexa.failure();
            const bool reached = moment.reach(vexa);
            if (::testing::Test::HasFailure()) return;
            if (!reached) {
                ASSERT_LT(attempt, kAttempts) << "never caught the moment";
                continue;
            }
            end(vexa);
            EXPECT_EQ(vexa.program().wait(kStepBound), status);
            EXPECT_FALSE(vexa.program().killedBySignal()) << "it did not end itself";
            EXPECT_EQ(vexa.program().errorOutput(), "");
            EXPECT_FALSE(vexa.server().windowMapped(vexa.window()));
            break;
        }
    }
}

TEST(WaysOut, ClosingTheWindowExitsAtOnceWithStatusZero) {
    endAtEveryMoment([](VexaSession& vexa) { vexa.server().closeWindow(vexa.window()); }, 0);
}

// Its own exit, with the status a shell gives a job ended by SIGTERM.
TEST(WaysOut, SigtermEndsTheProgramCleanly) {
    endAtEveryMoment([](VexaSession& vexa) { vexa.program().signal(SIGTERM); }, 128 + SIGTERM);
}

TEST(WaysOut, WithoutADisplayOneLineAndStatusOne) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        // A display number nobody serves.
        {"DISPLAY=:" + std::to_string(60000 + getpid() % 5000)},
    };
    for (const auto& environment : cases) {
        SCOPED_TRACE(environment.empty() ? "DISPLAY not set" : environment[0]);
        std::vector<std::string> env = xtest::sanitizerEnvironment();
        env.insert(env.end(), environment.begin(), environment.end());
        xtest::Process vexa({VEXA_PROGRAM}, env, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
        EXPECT_EQ(vexa.wait(kStepBound), 1);
        const std::string error = vexa.errorOutput();
        EXPECT_EQ(error.rfind("vexa: ", 0), 0u) << error;
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
        EXPECT_EQ(error.back(), '\n');
        EXPECT_NE(error.find("display"), std::string::npos) << error;
        EXPECT_FALSE(vexa.readLine(milliseconds(0))) << "nothing on stdout";
    }
}

TEST(WaysOut, WithoutASoundDeviceTheGameStillPlays) {
    const std::vector<std::vector<std::string>> cases = {
        {"SDL_AUDIODRIVER=alsa", "AUDIODEV=hw:97,0"},
        {"SDL_AUDIODRIVER=pulseaudio", "PULSE_SERVER=unix:/nonexistent/vexa-e2e"},
    };
    for (const auto& environment : cases) {
        SCOPED_TRACE(environment[0]);
        VexaSession vexa;
        ASSERT_TRUE(vexa.start(environment)) << vexa.failure();
        // The pages come on their own time, the tunes silent.
        goToFirstChoice(vexa);
        if (HasFatalFailure()) return;
        const Picture choice = vexa.lastPicture();
        const int player = *shownPlayer(choice);
        ASSERT_TRUE(vexa.press({player == 1 ? "Return" : "Tab"}));
        ASSERT_TRUE(vexa.waitFor([](const Picture& p) {
            for (int square = 1; square <= 6; ++square) {
                for (int row = 1; row <= 6; ++row) {
                    for (int column = 1; column <= 6; ++column) {
                        if (cellInterior(p, square, row, column) == kGreen) return true;
                    }
                }
            }
            return false;
        })) << "the confirmed move painted no cell";
        ASSERT_TRUE(vexa.waitFor([](const Picture& p) { return choiceShown(p) && shownMove(p) == 215; }))
            << "the second turn did not come";
        ASSERT_TRUE(vexa.press({"Escape"}));
        ASSERT_TRUE(vexa.waitFor([](const Picture& p) { return p.text(28, 1, 79) == kStopQuestion; }));
        ASSERT_TRUE(vexa.press({"space"}));
        EXPECT_EQ(vexa.program().wait(kStepBound), 0);
        EXPECT_EQ(vexa.program().errorOutput(), "");
        EXPECT_TRUE(vexa.recording().empty()) << "nothing reaches SDL's disk driver";
    }
}

}  // namespace
}  // namespace vexa::e2e
