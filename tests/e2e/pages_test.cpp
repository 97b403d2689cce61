// SPDX-License-Identifier: GPL-2.0-or-later
// The rules pages in a real window: page 1 pixel for pixel, the intro tune
// as recorded, the blinking prompt, a page turn and ESC to the board.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "tests/e2e/headless_reference.h"
#include "tests/e2e/steps.h"

namespace vexa::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Page 1 in a full-screen window on a screen of `width` x `height`: the
// headless picture, scaled up by whole numbers (`scale`; 0: between them,
// as large as fits), black around it.
void expectPageOneAsHeadless(int width, int height, int scale, const std::vector<std::string>& arguments = {}) {
    const Picture reference[2] = {headlessPageOne(11), headlessPageOne(5)};
    ASSERT_FALSE(reference[0].empty() || reference[1].empty()) << "the headless run never showed page 1";

    VexaSession vexa(width, height);
    ASSERT_TRUE(vexa.start({}, {}, arguments)) << vexa.failure();
    const auto geometry = vexa.server().windowGeometry(vexa.window());
    ASSERT_TRUE(geometry);
    EXPECT_EQ(*geometry, (std::vector<int>{0, 0, width, height})) << "desktop full screen";

    // Both colours of the blinking prompt, each on a picture equal to the
    // headless one in every pixel.
    bool seen[2] = {false, false};
    const auto shown = vexa.waitFor(
        [&](const Picture& p) {
            for (int i = 0; i < 2; ++i) seen[i] = seen[i] || p == reference[i];
            return seen[0] && seen[1];
        },
        kStartBound);
    if (!shown) {
        const Picture& last = vexa.lastPicture();
        ASSERT_FALSE(last.empty()) << "no clean picture: " << vexa.lookError();
        const Picture& closer = last.ink(28, 19, 36) == std::set<int>{5} ? reference[1] : reference[0];
        const Picture::Difference d = last.compare(closer);
        FAIL() << "prompt in colour 11 matched: " << seen[0] << ", in colour 5: " << seen[1] << "; " << d.count
               << " pixels differ from the headless page 1, the first at (" << d.x << ", " << d.y << "): " << d.mine
               << " instead of " << d.theirs;
    }
    EXPECT_EQ(vexa.scale(), scale);
    EXPECT_EQ(vexa.litPixelsOutsidePicture(), 0u) << "the bars are not black";
}

TEST(RulesPages, PageOneIsTheHeadlessPictureScaledUp) { expectPageOneAsHeadless(1280, 960, 2); }

// Not a multiple of 640 x 480: the largest picture at 4:3 that fits (1.6
// times, 1024 x 768, bars at the sides), every picture pixel's centre in
// its own colour.
TEST(RulesPages, PageOneFillsAScreenOfNoWholeMultipleSharpAtTheLargestScale) { expectPageOneAsHeadless(1366, 768, 0); }

// Not a multiple of 640 x 480, with --integer-scale: doubled, with bars of
// 60 and 20 pixels.
TEST(RulesPages, PageOneHasBlackBarsOnAScreenOfAnotherShapeWithIntegerScale) {
    expectPageOneAsHeadless(1400, 1000, 2, {"--integer-scale"});
}

TEST(RulesPages, IntroTuneThenPageCueWithSilenceBetweenNotes) {
    VexaSession vexa;
    ASSERT_TRUE(vexa.start()) << vexa.failure();
    ASSERT_TRUE(vexa.waitFor(pageOneShown, kStartBound)) << vexa.lookError();
    // The cue may still be on its way to the recording: wait until it and a
    // fifth of a second of silence after it are there.
    std::vector<float> samples;
    std::vector<xtest::HeardTone> tones;
    const auto cueHeard = [&] {
        return !tones.empty() && std::abs(tones.back().frequency - kCuePitch) < 2.0 &&
               static_cast<std::int64_t>(samples.size()) > tones.back().end + kSampleRate / 5;
    };
    const auto deadline = Clock::now() + kStepBound;
    do {
        samples = vexa.recording();
        tones = xtest::findTones(samples, kSampleRate);
    } while (!cueHeard() && Clock::now() < deadline);
    vexa.server().closeWindow(vexa.window());
    EXPECT_EQ(vexa.program().wait(kStepBound), 0) << vexa.program().errorOutput();
    for (const xtest::HeardTone& tone : tones) {
        std::cout << "tone at sample " << tone.begin << ": " << tone.length() << " samples, " << tone.frequency
                  << " Hz\n";
    }

    // The figures of a length-21 note and of the cue, as the music table has them.
    EXPECT_NEAR(ticksToMs(kLength21.soundingTicks), 84.1, 0.05);
    EXPECT_NEAR(ticksToMs(kLength21.silentTicks), 10.3, 0.05);
    EXPECT_NEAR(ticksToMs(kLength12.soundingTicks), 145.9, 0.05);

    // The sound device opens on a thread of its own while the title goes
    // up, a few milliseconds before the tune begins (its first note is
    // heard some 700 samples into the recording). On a loaded machine it
    // can open later than that, and notes due more than a buffer before it
    // opened are left out rather than played late: the recording then holds
    // the tune from a later note on, every note heard in its place.
    ASSERT_TRUE(cueHeard()) << tones.size() << " tones and no cue after them";
    ASSERT_GE(tones.size(), 2u);
    ASSERT_LE(tones.size(), kTunePitches.size() + 1) << "more than the tune and the cue";
    const std::size_t notes = tones.size() - 1;
    const std::size_t missed = kTunePitches.size() - notes;
    if (missed > 0) {
        std::cout << "the device opened late: the tune's first " << missed << " notes were due before it\n";
        // The note before the first one heard was due more than a buffer
        // before the recording's first sample.
        constexpr std::int64_t kBuffer = 512;
        EXPECT_LT(tones[0].begin - samplesOfTicks(kLength21.soundingTicks + kLength21.silentTicks), -kBuffer)
            << "the first note heard begins at sample " << tones[0].begin << ": the one before it was not too late";
    }
    // The tune's notes, the cue, and nothing else: every sample outside them is 0.
    expectTuneNotes(tones, 0, notes, missed);
    const xtest::HeardTone& cue = tones[notes];
    EXPECT_NEAR(cue.frequency, kCuePitch, kPitchTolerance);
    EXPECT_TRUE(coversTicks(cue.length(), kLength12.soundingTicks)) << "the cue sounds " << cue.length();
    // The cue follows the last note's silent part at the earliest (later if
    // printing the body text took longer than that part).
    EXPECT_GE(cue.begin - tones[notes - 1].end, samplesOfTicks(kLength21.silentTicks));
}

TEST(RulesPages, KeysBlinkTurnAndSkipThePagesToTheBoard) {
    VexaSession vexa;
    ASSERT_TRUE(vexa.start()) << vexa.failure();
    const auto page = vexa.waitFor(pageOneShown, kStartBound);
    ASSERT_TRUE(page) << vexa.lookError();

    // The prompt blinks: 11 and 5 by turns on successive looks, the rest of
    // the page unchanged.
    std::vector<int> colours;
    std::vector<double> seen;
    const auto startedLooking = Clock::now();
    // Generous: on a loaded machine a look can take as long as a blink step
    // or two, and then several looks in a row may find the same colour.
    const auto deadline = startedLooking + kStartBound;
    while (colours.size() < 4 && Clock::now() < deadline) {
        const Picture p = vexa.look();
        if (p.empty()) continue;
        ASSERT_EQ(p.text(28, 19, 36), kPrompt);
        ASSERT_EQ(p.compare(*page, 0, 27 * 16).count + p.compare(*page, 28 * 16, 480).count, 0u)
            << "the page changed outside the prompt";
        const std::set<int> ink = p.ink(28, 19, 36);
        ASSERT_TRUE(ink == std::set<int>{11} || ink == std::set<int>{5}) << "the prompt in " << ink.size()
                                                                         << " colours or another one";
        if (colours.empty() || colours.back() != *ink.begin()) {
            colours.push_back(*ink.begin());
            seen.push_back(std::chrono::duration<double>(Clock::now() - startedLooking).count());
        }
    }
    ASSERT_EQ(colours.size(), 4u) << "the prompt did not blink";
    for (std::size_t i = 1; i < seen.size(); ++i) {
        std::cout << "prompt in colour " << colours[i] << " seen " << seen[i] - seen[i - 1] << " s after colour "
                  << colours[i - 1] << "\n";
    }

    // Any key turns the page.
    ASSERT_TRUE(vexa.press({"n"}));
    const auto second = vexa.waitFor([](const Picture& p) {
        return p.text(1, 70, 5) == " 2 /6" && p.text(28, 19, 36) == kPrompt;
    });
    ASSERT_TRUE(second) << "page 2 did not come";
    EXPECT_EQ(second->text(1, 1, 38), kHeader);
    EXPECT_EQ(second->ink(1, 1, 38), std::set<int>{11});
    EXPECT_NE(second->text(3, 1, static_cast<int>(kTitle.size())), kTitle);

    // ESC skips the other pages: the board, its grid lines where the layout
    // puts them, empty cells.
    ASSERT_TRUE(vexa.press({"Escape"}));
    const auto board = vexa.waitFor(boardShown);
    ASSERT_TRUE(board) << "no board; " << checkGridLines(vexa.lastPicture());
    EXPECT_EQ(board->ink(28, 1, 79), std::set<int>{7});
    for (int square = 1; square <= 8; ++square) {
        for (int row = 1; row <= 6; ++row) {
            for (int column = 1; column <= 6; ++column) {
                EXPECT_EQ(cellInterior(*board, square, row, column), 0) << square << row << column;
            }
        }
    }
}

}  // namespace
}  // namespace vexa::e2e
