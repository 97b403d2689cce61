// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop backend in a real X server (Xvfb), driven by xdotool, with
// SDL's disk audio driver recording the sound: picture, keys, tones, and
// every way out.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/pit_time.h"
#include "platform/sdl/fit.h"
#include "platform/sdl/tests/probe_picture.h"
#include "tests/desktop/audio_tones.h"
#include "tests/desktop/xharness.h"

namespace vexa {
namespace {

using namespace std::chrono_literals;
using xtest::kStartBound;
using xtest::kStepBound;

// An exact multiple of 640 x 480, so full screen is a clean double scale.
constexpr int kScreenW = 1280;
constexpr int kScreenH = 960;
constexpr int kRate = 48000;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        server_ = xtest::XServer::start(kScreenW, kScreenH, &error);
        ASSERT_TRUE(server_) << error;
        char dir[] = "/tmp/vexa-window-test-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
    }

    void TearDown() override {
        probe_.reset();
        server_.reset();
        std::filesystem::remove_all(dir_);
    }

    // Starts the probe in `mode` and waits for its window and its "ready".
    void startProbe(const std::string& mode, const std::string& audioDriver = "dummy") {
        std::vector<std::string> env = xtest::sanitizerEnvironment();
        env.push_back(server_->displayVariable());
        env.push_back("SDL_AUDIODRIVER=" + audioDriver);
        env.push_back("SDL_DISKAUDIOFILE=" + audioFile());
        probe_ = std::make_unique<xtest::Process>(std::vector<std::string>{VEXA_SDL_PROBE, mode}, env,
                                                  std::vector<std::string>{"WAYLAND_DISPLAY"});
        window_ = server_->findWindow("VEXA", *probe_);
        ASSERT_NE(window_, 0u) << "no window; stderr: " << probe_->errorOutput();
        ASSERT_TRUE(probe_->waitForLine("ready", kStartBound)) << probe_->errorOutput();
    }

    std::string audioFile() const { return dir_ + "/audio.raw"; }

    // The probe's picture as colour numbers, once the screen shows one.
    xtest::ColourPicture shownPicture() {
        const auto geometry = server_->windowGeometry(window_);
        if (!geometry) return {{}, "the window is gone"};
        const PictureFit fit = fitPicture((*geometry)[2], (*geometry)[3]);
        const xtest::RgbImage shot = server_->screenshot();
        return xtest::readPicture(shot, (*geometry)[0] + fit.x, (*geometry)[1] + fit.y, fit.scale);
    }

    std::unique_ptr<xtest::XServer> server_;
    std::unique_ptr<xtest::Process> probe_;
    unsigned long window_ = 0;
    std::string dir_;
};

TEST_F(WindowTest, FullScreenPictureHasTheExactPaletteColoursAtEveryPixel) {
    startProbe("show");
    const auto geometry = server_->windowGeometry(window_);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(*geometry, (std::vector<int>{0, 0, kScreenW, kScreenH})) << "desktop full screen";

    Framebuffer expected;
    probe::drawPicture(expected);
    // The first frames may still be on their way to the X server: look again
    // until the picture is right, within a generous bound.
    xtest::ColourPicture picture;
    std::size_t wrong = 0;
    const auto deadline = std::chrono::steady_clock::now() + kStepBound;
    do {
        picture = shownPicture();
        wrong = 0;
        if (!picture.ok()) continue;
        for (int y = 0; y < Framebuffer::kHeight; ++y) {
            for (int x = 0; x < Framebuffer::kWidth; ++x) {
                if (picture.at(x, y) != expected.pixel(x, y)) ++wrong;
            }
        }
        if (wrong == 0) break;
    } while (std::chrono::steady_clock::now() < deadline);
    ASSERT_TRUE(picture.ok()) << picture.error;
    EXPECT_EQ(wrong, 0u) << "pixels differing from the drawn picture";
    // A few by name: the frame's corners (the text in the last row paints
    // its cells over the bottom right one), a box of each colour.
    EXPECT_EQ(picture.at(0, 0), 15);
    EXPECT_EQ(picture.at(639, 0), 15);
    EXPECT_EQ(picture.at(0, 479), 15);
    EXPECT_EQ(picture.at(639, 479), 0);
    for (int colour = 1; colour < 16; ++colour) {
        EXPECT_EQ(picture.at(static_cast<int>(12 + colour * 38.5 + 15), 95), colour) << colour;
    }
}

TEST_F(WindowTest, KeysArriveOnceEachWithTheirPcCodes) {
    startProbe("show");
    ASSERT_TRUE(server_->focus(window_));
    // Shift alone queues nothing; "z" marks the end.
    ASSERT_TRUE(server_->sendKeys({"a", "shift+a", "Return", "Tab", "Escape", "BackSpace", "space",
                                   "Up", "Left", "F1", "F12", "KP_Enter", "Shift_L", "7", "z"}));
    const std::vector<std::string> expected = {
        "key 61",    "key 41",    "key 0d",    "key 09",    "key 1b",
        "key 08",    "key 20",    "key 00 48", "key 00 4b", "key 00 3b",
        "key 00 86", "key 0d",    "key 37",    "key 7a"};
    std::vector<std::string> got;
    while (got.size() < expected.size()) {
        const auto line = probe_->readLine(kStepBound);
        if (!line) break;
        got.push_back(*line);
    }
    EXPECT_EQ(got, expected);
    // Nothing doubled behind the last one.
    ASSERT_TRUE(server_->sendKeys({"x"}));
    EXPECT_EQ(probe_->readLine(kStepBound), "key 78");
}

TEST_F(WindowTest, TuneIsRecordedWithItsPitchesAndSampleExactLengths) {
    startProbe("tune", "disk");
    ASSERT_TRUE(probe_->waitForLine("tune", kStartBound)) << probe_->errorOutput();
    // playMusic returned as its last note began; wait until the recording
    // holds that note and silence after it, so closing cuts nothing.
    std::vector<xtest::HeardTone> tones;
    std::vector<float> samples;
    const auto deadline = std::chrono::steady_clock::now() + kStepBound;
    do {
        samples = xtest::readFloatSamples(audioFile());
        tones = xtest::findTones(samples, kRate);
    } while (!(tones.size() >= 4 && static_cast<std::int64_t>(samples.size()) > tones.back().end + kRate / 10) &&
             std::chrono::steady_clock::now() < deadline);
    server_->closeWindow(window_);
    ASSERT_EQ(probe_->wait(kStepBound), 0);

    ASSERT_EQ(tones.size(), 4u);
    // At tempo 120 a note of length 16 sounds 64 music ticks and rests 9; a
    // pause of length 16 lasts 75 ticks.
    const PitCycles sounding = 64 * kMusicTickCycles;
    const PitCycles note = (64 + 9) * kMusicTickCycles;
    const PitCycles pause = 75 * kMusicTickCycles;
    const PitCycles onsets[] = {0, note, 2 * note, 3 * note + pause};
    const int pitches[] = {262, 330, 392, 523};
    // A span of exactly s samples, with its ends rounded to whole samples,
    // covers floor(s) or ceil(s) of them.
    const auto roundedSpan = [](PitCycles cycles, std::int64_t measured) {
        const double exact = static_cast<double>(cycles) * kRate / kPitHz;
        return measured == static_cast<std::int64_t>(std::floor(exact)) ||
               measured == static_cast<std::int64_t>(std::ceil(exact));
    };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(tones[i].frequency, pitches[i], 1.0) << "tone " << i;
        EXPECT_TRUE(roundedSpan(sounding, tones[i].length()))
            << "tone " << i << " lasts " << tones[i].length() << " samples";
        EXPECT_TRUE(roundedSpan(onsets[i], tones[i].begin - tones[0].begin))
            << "tone " << i << " starts " << tones[i].begin - tones[0].begin << " after the first";
    }
}

TEST_F(WindowTest, ClosingTheWindowEndsTheProgramWithStatusZero) {
    startProbe("show");
    server_->closeWindow(window_);
    EXPECT_EQ(probe_->wait(kStepBound), 0) << probe_->errorOutput();
    EXPECT_FALSE(server_->windowMapped(window_));
}

TEST_F(WindowTest, SigtermEndsTheProgramWithStatus143) {
    startProbe("tune", "disk");
    probe_->signal(SIGTERM);
    EXPECT_EQ(probe_->wait(kStepBound), 143) << probe_->errorOutput();
    EXPECT_FALSE(server_->windowMapped(window_));
}

TEST(NoDisplayTest, PrintsOneLineAndExitsWithStatusOne) {
    struct Case {
        const char* what;
        std::vector<std::string> environment;
    };
    const Case cases[] = {
        {"DISPLAY not set", {}},
        // A display number nobody serves.
        {"no X server", {"DISPLAY=:" + std::to_string(60000 + getpid() % 5000)}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> env = xtest::sanitizerEnvironment();
        env.insert(env.end(), c.environment.begin(), c.environment.end());
        xtest::Process probe({VEXA_SDL_PROBE, "show"}, env,
                             {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
        EXPECT_EQ(probe.wait(kStepBound), 1) << c.what;
        EXPECT_EQ(probe.errorOutput(),
                  "vexa: no display found (DISPLAY is not set or the X server cannot be reached)\n")
            << c.what;
        EXPECT_TRUE(probe.lines().empty());
    }
}

}  // namespace
}  // namespace vexa
