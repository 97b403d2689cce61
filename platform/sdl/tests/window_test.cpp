// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop backend in a real X server (Xvfb), driven by xdotool, with
// SDL's disk audio driver recording the sound: picture, keys, tones, a
// wake-up after the window is gone, full screen and window under a window
// manager. The real program in a window (its options, ways out, a start
// without a display or sound) is tested in tests/e2e.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/framebuffer.h"
#include "platform/music.h"
#include "platform/palette.h"
#include "platform/pit_time.h"
#include "platform/sdl/fit.h"
#include "platform/sdl/tests/x_checks.h"
#include "platform/sdl/tests/probe_picture.h"
#include "tests/desktop/audio_tones.h"
#include "tests/desktop/xharness.h"
// Last: its macros (None, Bool) would clash with the headers above.
#include <X11/Xlib.h>

namespace vexa {
namespace {

using namespace std::chrono_literals;
using xtest::kStartBound;
using xtest::kStepBound;

// An exact multiple of 640 x 480, so full screen is a clean double scale.
constexpr int kScreenW = 1280;
constexpr int kScreenH = 960;
constexpr int kRate = 48000;

// Waits for `condition` within a generous bound.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds bound = kStepBound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
}

// The milliseconds the probe's tune held it, from its "tune MS" line.
std::optional<long> tuneHold(xtest::Process& probe) {
    while (const auto line = probe.readLine(kStartBound)) {
        if (line->rfind("tune ", 0) == 0) return std::stol(line->substr(5));
    }
    return std::nullopt;
}

// The picture as `fit` places it at (x, y): at a whole step each picture
// pixel must be one block of its colour, between steps its centre.
xtest::ColourPicture readFitted(const xtest::RgbImage& shot, int x, int y, const PictureFit& fit) {
    if (fit.w == Framebuffer::kWidth * fit.step) return xtest::readPicture(shot, x + fit.x, y + fit.y, fit.step);
    return xtest::readFittedPicture(shot, x + fit.x, y + fit.y, fit.w, fit.h);
}

// Why the screen does not show `expected` fitted into `window` as it is
// now (by `scaling`), exactly, with black bars around it; empty when it does.
std::string pictureMismatch(xtest::XServer& server, unsigned long window, const Framebuffer& expected,
                            PictureScaling scaling = PictureScaling::kFill) {
    const auto geometry = server.windowGeometry(window);
    if (!geometry) return "the window is gone";
    const int x = (*geometry)[0];
    const int y = (*geometry)[1];
    const PictureFit fit = fitPicture((*geometry)[2], (*geometry)[3], scaling);
    const xtest::RgbImage shot = server.screenshot();
    const xtest::ColourPicture picture = readFitted(shot, x, y, fit);
    if (!picture.ok()) return picture.error;
    for (int py = 0; py < Framebuffer::kHeight; ++py) {
        for (int px = 0; px < Framebuffer::kWidth; ++px) {
            if (picture.at(px, py) != expected.pixel(px, py)) {
                return "picture pixel (" + std::to_string(px) + ", " + std::to_string(py) + ") differs";
            }
        }
    }
    // The bars: the window's corners lie outside the picture.
    if (fit.x > 0 || fit.y > 0) {
        const int right = x + (*geometry)[2] - 1;
        const int bottom = y + (*geometry)[3] - 1;
        for (const auto& [cx, cy] : {std::pair{x, y}, std::pair{right, y}, std::pair{x, bottom}, std::pair{right, bottom}}) {
            if (shot.at(cx, cy) != 0) {
                return "the bar at (" + std::to_string(cx) + ", " + std::to_string(cy) + ") is not black";
            }
        }
    }
    return {};
}

// The probe's own picture, as the headless screen model draws it.
Framebuffer probePicture() {
    Framebuffer expected;
    probe::drawPicture(expected);
    return expected;
}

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
    // The disk driver writes to `diskFile`, by default audioFile().
    void startProbe(const std::string& mode, const std::string& audioDriver = "dummy",
                    const std::string& diskFile = "", const std::vector<std::string>& extraEnv = {}) {
        std::vector<std::string> env = xtest::sanitizerEnvironment();
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        env.push_back(server_->displayVariable());
        env.push_back("SDL_AUDIODRIVER=" + audioDriver);
        env.push_back("SDL_DISKAUDIOFILE=" + (diskFile.empty() ? audioFile() : diskFile));
        probe_ = std::make_unique<xtest::Process>(std::vector<std::string>{VEXA_SDL_PROBE, mode}, env,
                                                  std::vector<std::string>{"WAYLAND_DISPLAY"});
        window_ = server_->findWindow("VEXA", *probe_);
        ASSERT_NE(window_, 0u) << "no window; stderr: " << probe_->errorOutput();
        ASSERT_TRUE(probe_->waitForLine("ready", kStartBound)) << probe_->errorOutput();
    }

    std::string audioFile() const { return dir_ + "/audio.raw"; }

    // Starts the probe in `mode` with the disk driver's file a pipe that
    // nobody reads yet: opening the sound device waits until it is read.
    void startOnPipe(const std::string& mode) {
        ASSERT_EQ(mkfifo(audioFile().c_str(), 0600), 0);
        std::vector<std::string> env = xtest::sanitizerEnvironment();
        env.push_back(server_->displayVariable());
        env.push_back("SDL_AUDIODRIVER=disk");
        env.push_back("SDL_DISKAUDIOFILE=" + audioFile());
        probe_ = std::make_unique<xtest::Process>(std::vector<std::string>{VEXA_SDL_PROBE, mode}, env,
                                                  std::vector<std::string>{"WAYLAND_DISPLAY"});
    }

    // The probe's tune in the recording: its pitches, and lengths and
    // onsets exact to the sample; closes the probe. `beforeTheDevice`: the
    // tune came as the program started, when the sound device may still be
    // opening.
    void checkRecordedTune(bool beforeTheDevice) {
        ASSERT_TRUE(tuneHold(*probe_)) << probe_->errorOutput();
        // playMusic returned as its last note began; wait until the recording
        // holds that note and silence after it, so closing cuts nothing.
        // Looked at every 20 ms: a reader that spins takes a core from the
        // device's thread on a loaded machine.
        std::vector<xtest::HeardTone> tones;
        std::vector<float> samples;
        const auto deadline = std::chrono::steady_clock::now() + kStepBound;
        for (;;) {
            samples = xtest::readFloatSamples(audioFile());
            tones = xtest::findTones(samples, kRate);
            if (!tones.empty() && std::abs(tones.back().frequency - 523) < 3.0 &&
                static_cast<std::int64_t>(samples.size()) > tones.back().end + kRate / 10) {
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) break;
            std::this_thread::sleep_for(20ms);
        }
        server_->closeWindow(window_);
        ASSERT_EQ(probe_->wait(kStepBound), 0);
        // The whole recording: the disk driver writes through a stdio buffer,
        // and a device that went to sleep after the tune (by the clock, while
        // a loaded machine held its thread back) leaves the last note's end
        // in that buffer until it closes.
        samples = xtest::readFloatSamples(audioFile());
        tones = xtest::findTones(samples, kRate);

        std::string heard;
        for (const xtest::HeardTone& tone : tones) {
            heard += " " + std::to_string(std::lround(tone.frequency)) + " Hz at " + std::to_string(tone.begin);
        }
        ASSERT_TRUE(tones.size() == 4u || (beforeTheDevice && !tones.empty() && tones.size() < 4u))
            << "heard:" << heard << " of " << samples.size() << " samples";
        // At tempo 120 a note of length 16 sounds 64 music ticks and rests 9; a
        // pause of length 16 lasts 75 ticks.
        const PitCycles sounding = 64 * kMusicTickCycles;
        const PitCycles note = (64 + 9) * kMusicTickCycles;
        const PitCycles pause = 75 * kMusicTickCycles;
        const PitCycles onsets[] = {0, note, 2 * note, 3 * note + pause};
        const int pitches[] = {262, 330, 392, 523};
        // A device that opened more than a buffer after the tune began (on a
        // loaded machine) leaves out the notes due before its first buffer,
        // and only those; the rest keep their times. The recording begins
        // with that buffer, tied to the clock a buffer (512 samples) before
        // it came, and a note due within that buffer would have sounded
        // whole: a note left out was due before.
        const std::size_t missing = 4 - tones.size();
        if (missing > 0) {
            const double dueBefore =
                static_cast<double>(onsets[missing] - onsets[missing - 1]) * kRate / kPitHz - 512;
            EXPECT_LT(static_cast<double>(tones[0].begin), dueBefore)
                << "a note due after the device opened was left out; heard:" << heard;
            std::cout << "window test: the device opened late, " << missing << " notes left out" << std::endl;
        }
        // A span of exactly s samples, with its ends rounded to whole samples,
        // covers floor(s) or ceil(s) of them.
        const auto roundedSpan = [](PitCycles cycles, std::int64_t measured) {
            const double exact = static_cast<double>(cycles) * kRate / kPitHz;
            return measured == static_cast<std::int64_t>(std::floor(exact)) ||
                   measured == static_cast<std::int64_t>(std::ceil(exact));
        };
        for (std::size_t i = 0; i < tones.size(); ++i) {
            const std::size_t n = missing + i;
            EXPECT_NEAR(tones[i].frequency, pitches[n], 1.0) << "tone " << n;
            EXPECT_TRUE(roundedSpan(sounding, tones[i].length()))
                << "tone " << n << " lasts " << tones[i].length() << " samples";
            EXPECT_TRUE(roundedSpan(onsets[n] - onsets[missing], tones[i].begin - tones[0].begin))
                << "tone " << n << " starts " << tones[i].begin - tones[0].begin << " after the first heard";
        }
    }

    // The probe's picture as colour numbers, once the screen shows one.
    xtest::ColourPicture shownPicture() {
        const auto geometry = server_->windowGeometry(window_);
        if (!geometry) return {{}, "the window is gone"};
        const PictureFit fit = fitPicture((*geometry)[2], (*geometry)[3]);
        const xtest::RgbImage shot = server_->screenshot();
        return readFitted(shot, (*geometry)[0], (*geometry)[1], fit);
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

TEST_F(WindowTest, TheStartDrawsTheWindowOnceAndChangesFarApartAreDrawnAlone) {
    ASSERT_TRUE(server_->watchDrawing()) << "no Damage extension";
    // The top left and bottom right cells change at every refresh.
    ASSERT_NO_FATAL_FAILURE(startProbe("corners"));
    std::vector<std::vector<int>> areas;
    const auto small = [](const std::vector<int>& a) { return a[2] < kScreenW || a[3] < kScreenH; };
    eventually([&] {
        for (auto& area : server_->drawnAreas()) areas.push_back(std::move(area));
        return std::count_if(areas.begin(), areas.end(), small) >= 40;
    });
    server_->closeWindow(window_);
    EXPECT_EQ(probe_->wait(kStepBound), 0) << probe_->errorOutput();
    // The window's first showing (its map, exposure and size events) adds
    // no drawing of its own to the first picture.
    const auto whole = std::count_if(areas.begin(), areas.end(), [&](const auto& a) { return !small(a); });
    EXPECT_EQ(whole, 1) << "the whole window drawn " << whole << " times at the start";
    // Each corner alone: one cell, twice the size on this screen.
    for (const auto& a : areas) {
        if (!small(a)) continue;
        EXPECT_TRUE(a[2] <= 16 && a[3] <= 32) << "drawn: " << a[2] << " x " << a[3] << " at (" << a[0] << ", " << a[1] << ")";
    }
}

TEST_F(WindowTest, KeysArriveOnceEachWithTheirPcCodes) {
    startProbe("show");
    ASSERT_TRUE(server_->focus(window_));
    // Shift alone queues nothing; "z" marks the end.
    ASSERT_TRUE(server_->sendKeys({"a", "shift+a", "Return", "Tab", "Escape", "BackSpace", "space",
                                   "Up", "Left", "F1", "F12", "KP_Enter", "Shift_L", "7", "ctrl+c",
                                   "ctrl+space", "ctrl+bracketleft", "ctrl+minus", "z"}));
    const std::vector<std::string> expected = {
        "key 61",    "key 41",    "key 0d",    "key 09",    "key 1b",
        "key 08",    "key 20",    "key 00 48", "key 00 4b", "key 00 3b",
        "key 00 86", "key 0d",    "key 37",    "key 03",    "key 20",
        "key 1b",    "key 1f",    "key 7a"};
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

// The probe's next `count` key lines.
std::vector<std::string> keyLines(xtest::Process& probe, std::size_t count) {
    std::vector<std::string> got;
    while (got.size() < count) {
        const auto line = probe.readLine(kStepBound);
        if (!line) break;
        got.push_back(*line);
    }
    return got;
}

TEST_F(WindowTest, KeysWithShiftCtrlOrAltArriveWithThePcsCodesAndNotTheTextTheyType) {
    startProbe("show");
    ASSERT_TRUE(server_->focus(window_));
    // Ctrl and ";" gives nothing on a PC though the X server types ";".
    // Alt goes over Ctrl: Ctrl+Alt+Enter is no full-screen switch but the
    // PC's Alt+Enter.
    ASSERT_TRUE(server_->sendKeys({"shift+Tab", "ctrl+Tab", "ctrl+Return", "alt+Escape", "ctrl+2", "ctrl+6",
                                   "ctrl+backslash", "alt+a", "alt+shift+z", "alt+1", "alt+0", "shift+F1", "ctrl+F10",
                                   "alt+F12", "ctrl+Up", "alt+Left", "alt+Down", "ctrl+alt+Tab", "ctrl+alt+Escape",
                                   "ctrl+alt+Return", "ctrl+alt+space", "ctrl+alt+a", "ctrl+semicolon", "z"}));
    EXPECT_EQ(keyLines(*probe_, 23),
              (std::vector<std::string>{"key 00 0f", "key 00 94", "key 0a", "key 00 01", "key 00 03", "key 1e",
                                        "key 1c", "key 00 1e", "key 00 2c", "key 00 78", "key 00 81", "key 00 54",
                                        "key 00 67", "key 00 8c", "key 00 8d", "key 00 9b", "key 00 a0", "key 00 a5",
                                        "key 00 01", "key 00 1c", "key 20", "key 00 1e", "key 7a"}));
}

TEST_F(WindowTest, TypedTextArrivesAsTheLayoutGivesItInCodePage437) {
    startProbe("show");
    ASSERT_TRUE(server_->focus(window_));
    // Fast, with Shift and punctuation; fewer keys than the queue holds.
    ASSERT_EQ(xtest::runCommand({"xdotool", "type", "--delay", "1", "Hi, Yo! 5%"}, {server_->displayVariable()}), 0);
    EXPECT_EQ(keyLines(*probe_, 10), (std::vector<std::string>{"key 48", "key 69", "key 2c", "key 20", "key 59",
                                                               "key 6f", "key 21", "key 20", "key 35", "key 25"}));
    // The Belgian layout, keys sent by their codes: 11 is é (AltGr: @), 34
    // the dead circumflex, 26 e (AltGr: the euro sign, not in code page
    // 437), 39 s. AltGr (108) reaches SDL as Right Alt; the left Alt (64)
    // with the é key is Alt and 2 in that place: the PC's (0, 121).
    ASSERT_EQ(xtest::runCommand({"setxkbmap", "be"}, {server_->displayVariable()}), 0);
    ASSERT_TRUE(server_->focus(window_));
    ASSERT_EQ(xtest::runCommand({"xdotool", "key", "--delay", "30", "11", "34", "26", "keydown", "108", "key",
                                 "--delay", "30", "11", "26", "keyup", "108", "key", "39", "keydown", "64", "key",
                                 "11", "keyup", "64", "key", "39"},
                                {server_->displayVariable()}),
              0);
    EXPECT_EQ(keyLines(*probe_, 6),
              (std::vector<std::string>{"key 82", "key 88", "key 40", "key 73", "key 00 79", "key 73"}));
}

TEST_F(WindowTest, KeypadKeysArriveOnceWithNumLockOnOrOffAndShift) {
    startProbe("show");
    ASSERT_TRUE(server_->focus(window_));
    // 87 is the keypad's 1/End key, sent as itself; Num Lock starts off.
    // Shift with Num Lock on gives End, as on a PC; here Shift with it off
    // does too.
    ASSERT_TRUE(server_->sendKeys({"87", "Num_Lock", "87", "shift+87", "Num_Lock", "shift+87", "z"}));
    EXPECT_EQ(keyLines(*probe_, 5),
              (std::vector<std::string>{"key 00 4f", "key 31", "key 00 4f", "key 00 4f", "key 7a"}));
}

TEST_F(WindowTest, ModifierHeldWhenTheFocusComesBackIsNoKeyForTheWait) {
    const std::string display = server_->displayVariable();
    // Alt+Tab into the window: Alt went down while another program had the keys.
    for (const char* modifier : {"Alt_L", "Shift_L"}) {
        ASSERT_NO_FATAL_FAILURE(startProbe("anykey"));
        ASSERT_TRUE(xtest::focusNowhere(server_->display()));
        ASSERT_EQ(xtest::runCommand({"xdotool", "keydown", modifier}, {display}), 0);
        ASSERT_TRUE(server_->focus(window_));
        ASSERT_EQ(xtest::runCommand({"xdotool", "keyup", modifier}, {display}), 0);
        // Had the modifier counted, the wait would have ended before this key.
        ASSERT_TRUE(server_->sendKeys({"x"}));
        EXPECT_EQ(probe_->readLine(kStepBound), "any key") << modifier;
        EXPECT_EQ(probe_->readLine(kStepBound), "key 78") << modifier;
        EXPECT_EQ(probe_->wait(kStepBound), 0) << modifier << " " << probe_->errorOutput();
        probe_.reset();
    }
}

TEST_F(WindowTest, TuneIsRecordedWithItsPitchesAndSampleExactLengths) {
    // tunefirst: the tune comes before the first picture, which is shown
    // before the sound device opens, as on the game's first page.
    for (const char* mode : {"tune", "tunefirst"}) {
        SCOPED_TRACE(mode);
        std::filesystem::remove(audioFile());
        ASSERT_NO_FATAL_FAILURE(startProbe(mode, "disk"));
        ASSERT_NO_FATAL_FAILURE(checkRecordedTune(std::string(mode) == "tunefirst"));
        probe_.reset();
    }
}

TEST_F(WindowTest, TheFirstPictureDoesNotWaitForTheSoundDevice) {
    // A sound device that takes its time to open: the disk driver's file is
    // a pipe that nobody reads yet, so opening it blocks.
    const std::string pipe = audioFile();
    // As the game's first page: the tune is the first wait.
    ASSERT_NO_FATAL_FAILURE(startOnPipe("tunefirst"));
    window_ = server_->findWindow("VEXA", *probe_);
    ASSERT_NE(window_, 0u) << "no window; stderr: " << probe_->errorOutput();

    Framebuffer expected;
    probe::drawPicture(expected);
    const bool shown = eventually([&] {
        const xtest::ColourPicture picture = shownPicture();
        if (!picture.ok()) return false;
        for (int y = 0; y < Framebuffer::kHeight; ++y) {
            for (int x = 0; x < Framebuffer::kWidth; ++x) {
                if (picture.at(x, y) != expected.pixel(x, y)) return false;
            }
        }
        return true;
    });
    // Now let the device open, and take what it plays until the end.
    std::thread reader([&pipe] {
        std::ifstream sound(pipe, std::ios::binary);
        char chunk[4096];
        while (sound.read(chunk, sizeof chunk) || sound.gcount() > 0) {
        }
    });
    EXPECT_TRUE(shown) << "the picture waited for the sound device";
    EXPECT_TRUE(tuneHold(*probe_)) << probe_->errorOutput();
    server_->closeWindow(window_);
    EXPECT_EQ(probe_->wait(kStepBound), 0) << probe_->errorOutput();
    reader.join();
}

// What arrived from the disk driver's pipe, and when.
struct TimedRecording {
    struct Read {
        std::int64_t endSample;  // samples received up to the end of this read
        std::chrono::steady_clock::time_point at;
    };
    std::vector<float> samples;
    std::vector<Read> reads;
    std::chrono::steady_clock::time_point opened;
};

// Opens the pipe (the device's open waits for that) and reads it to its
// end, as a sound card would take the samples: at once.
void readPipe(const std::string& path, TimedRecording& recording) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    recording.opened = std::chrono::steady_clock::now();
    if (fd < 0) return;
    // A small pipe: what was written is read within a buffer or two.
    fcntl(fd, F_SETPIPE_SZ, 4096);
    std::vector<char> bytes;
    char chunk[2048];
    for (;;) {
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
        recording.reads.push_back({static_cast<std::int64_t>(bytes.size() / sizeof(float)), std::chrono::steady_clock::now()});
    }
    close(fd);
    recording.samples.resize(bytes.size() / sizeof(float));
    std::memcpy(recording.samples.data(), bytes.data(), recording.samples.size() * sizeof(float));
}

// The nanoseconds in a "tune at NS" line; none past the bound.
std::optional<std::int64_t> tuneAt(xtest::Process& probe) {
    while (const auto line = probe.readLine(kStartBound)) {
        if (line->rfind("tune at ", 0) == 0) return std::stoll(line->substr(8));
    }
    return std::nullopt;
}

TEST_F(WindowTest, TonesStartWithinABufferOfTheirTimesBeforeASlowDeviceOpensAndAfterTheDeviceSlept) {
    // Timed against the clock, so measured up to three times.
    bool measureAgain = false;
    const auto measure = [&](bool lastAttempt) {
        // The disk driver's file is a pipe that nobody reads yet, so the device's
        // opening waits; it opens well into the long tune, which the probe plays
        // before its first picture, as the game's first page does.
        const std::string pipe = audioFile();
        ASSERT_NO_FATAL_FAILURE(startOnPipe("timed"));
        const auto longTune = tuneAt(*probe_);
        ASSERT_TRUE(longTune) << probe_->errorOutput();
        std::this_thread::sleep_for(700ms);
        TimedRecording recording;
        std::thread reader([&] { readPipe(pipe, recording); });
        window_ = server_->findWindow("VEXA", *probe_);
        const auto laterTune = tuneAt(*probe_);
        EXPECT_TRUE(laterTune) << probe_->errorOutput();
        // The later tune sounds within its 0.3 s; a little more to be sure.
        std::this_thread::sleep_for(600ms);
        if (window_ != 0) server_->closeWindow(window_);
        EXPECT_EQ(probe_->wait(kStepBound), 0) << probe_->errorOutput();
        reader.join();
        ASSERT_TRUE(laterTune);

        // The device hands samples over in stretches: one from its opening, one
        // from its waking for the later tune. A stretch is as long as the
        // samples in it, as on a sound card, from when its first buffer came.
        struct Stretch {
            std::int64_t sample;
            std::chrono::steady_clock::time_point at;
        };
        std::vector<Stretch> stretches;
        std::int64_t before = 0;
        for (std::size_t i = 0; i < recording.reads.size(); ++i) {
            if (i == 0 || recording.reads[i].at - recording.reads[i - 1].at > 500ms) {
                stretches.push_back({before, recording.reads[i].at});
            }
            before = recording.reads[i].endSample;
        }
        // Asleep while nothing sounded: not a buffer of silence for over a second.
        EXPECT_EQ(stretches.size(), 2u) << "the device did not sleep between the tunes";

        const auto ns = [](PitCycles cycles) { return std::chrono::nanoseconds(cycles * 1'000'000'000 / kPitHz); };
        const auto onClock = [](std::int64_t at) { return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(at)); };
        // When each note begins, from the tune's start, as the console schedules it.
        struct Onsets final : TonePartSink {
            std::vector<PitCycles> starts;
            void take(const TonePart& part) override {
                if (part.frequency != 0) starts.push_back(part.start);
            }
        };
        MusicState state;
        const auto onsets = [&state](const char* music) {
            Onsets notes;
            scheduleMusic(music, state, 0, {}, notes);
            return notes.starts;
        };
        const std::vector<PitCycles> longOnsets = onsets(probe::kLongTune);
        const std::vector<PitCycles> laterOnsets = onsets(probe::kLaterTune);
        ASSERT_EQ(longOnsets.size(), std::size(probe::kLongTunePitches));
        ASSERT_EQ(laterOnsets.size(), std::size(probe::kLaterTunePitches));
        const auto buffer = std::chrono::nanoseconds(512LL * 1'000'000'000 / kRate);
        // Heard as the first buffer of each stretch was, each tone is one buffer
        // after its time, as on a device that never slept, plus the device's own
        // delay: the disk driver writes through a 4 KB stdio buffer, so a
        // stretch's first samples reach the pipe two of its 10 ms buffers late.
        // Allowed beyond that: what a loaded machine adds to the reading.
        const auto allowed = buffer + 20ms + 30ms;
        std::vector<std::vector<std::chrono::microseconds>> lateness(stretches.size());
        std::vector<std::size_t> heardNotes;
        std::size_t laterHeard = 0;
        std::vector<double> lateTones;
        for (const xtest::HeardTone& tone : xtest::findTones(recording.samples, kRate)) {
            const auto stretch = std::find_if(stretches.rbegin(), stretches.rend(),
                                              [&](const Stretch& s) { return s.sample <= tone.begin; });
            ASSERT_NE(stretch, stretches.rend());
            const auto heard = stretch->at + std::chrono::nanoseconds((tone.begin - stretch->sample) * 1'000'000'000 / kRate);
            std::chrono::steady_clock::time_point due;
            const auto inLong = std::find_if(std::begin(probe::kLongTunePitches), std::end(probe::kLongTunePitches),
                                             [&](int hz) { return std::abs(tone.frequency - hz) < 3.0; });
            const auto inLater = std::find_if(std::begin(probe::kLaterTunePitches), std::end(probe::kLaterTunePitches),
                                              [&](int hz) { return std::abs(tone.frequency - hz) < 3.0; });
            if (inLong != std::end(probe::kLongTunePitches)) {
                const auto note = static_cast<std::size_t>(inLong - std::begin(probe::kLongTunePitches));
                heardNotes.push_back(note);
                due = onClock(*longTune) + ns(longOnsets[note]);
            } else if (inLater != std::end(probe::kLaterTunePitches)) {
                ++laterHeard;
                due = onClock(*laterTune) + ns(laterOnsets[static_cast<std::size_t>(inLater - std::begin(probe::kLaterTunePitches))]);
            } else {
                ADD_FAILURE() << "a tone of " << tone.frequency << " Hz";
                continue;
            }
            const auto late = std::chrono::duration_cast<std::chrono::microseconds>(heard - due);
            std::cout << "window test: " << tone.frequency << " Hz heard " << late.count() << " us after its time" << std::endl;
            EXPECT_GE(late.count(), 0) << tone.frequency << " Hz sounded early";
            if (late > allowed) lateTones.push_back(tone.frequency);
            lateness[static_cast<std::size_t>(stretches.rend() - stretch - 1)].push_back(late);
        }
        if (!lateTones.empty() && !lastAttempt) {
            // Every tone of a stretch late alike is what a loaded machine does
            // to the device's thread or to the reading; a fault would be late
            // on every run.
            std::cout << "window test: " << lateTones.size() << " tones later than allowed: measuring again" << std::endl;
            measureAgain = true;
            return;
        }
        EXPECT_TRUE(lateTones.empty()) << lateTones.size() << " tones sounded late, the first of " << lateTones.front()
                                       << " Hz";
        // Within a stretch, exact to the sample against the clock.
        for (const auto& lates : lateness) {
            if (lates.empty()) continue;
            const auto [least, most] = std::minmax_element(lates.begin(), lates.end());
            EXPECT_LE(*most - *least, 1ms) << "tones of one stretch at different distances from their times";
        }
        EXPECT_EQ(laterHeard, 3u) << "the tune after the silence";
        // The long tune from the note after the device's opening to its end; the
        // notes due before the device was there are left out, not played late.
        ASSERT_FALSE(heardNotes.empty()) << "none of the long tune; the device opened "
                                         << (recording.opened - onClock(*longTune)).count() / 1'000'000 << " ms into it";
        for (std::size_t i = 0; i < heardNotes.size(); ++i) EXPECT_EQ(heardNotes[i], heardNotes.front() + i);
        EXPECT_EQ(heardNotes.back(), std::size(probe::kLongTunePitches) - 1);
        const auto firstDue = onClock(*longTune) + ns(longOnsets[heardNotes.front()]);
        // The reader's clock reading comes after its open returns, which a
        // loaded machine may delay: that much earlier is still "at the opening".
        EXPECT_GE(firstDue, recording.opened - buffer - 30ms) << "a note due before the device opened sounded";
        if (heardNotes.front() > 0) {
            const auto skippedDue = onClock(*longTune) + ns(longOnsets[heardNotes.front() - 1]);
            EXPECT_LT(skippedDue, recording.opened + 100ms) << "a note due after the device opened was left out";
        }
    };
    for (int attempt = 1; attempt <= 3; ++attempt) {
        measureAgain = false;
        measure(attempt == 3);
        if (!measureAgain || HasFailure()) return;
        probe_.reset();
        std::filesystem::remove(audioFile());
    }
}

// Another program destroys the window (xdotool windowclose; a desktop
// session that ends may): the program ends as when the window is closed,
// whether it was drawing at every refresh or waiting for a key, with no X
// error. One whose connection the server drops (xdotool windowkill) cannot
// go on: it says so in one line.
TEST_F(WindowTest, AWindowDestroyedFromOutsideEndsTheProgramAsClosingItDoes) {
    struct Case {
        const char* mode;
        const char* command;
        int status;
        std::string errors;
    };
    const Case cases[] = {
        {"corners", "windowclose", 0, ""},
        {"anykey", "windowclose", 0, ""},
        {"corners", "windowkill", 1, "vexa: the display went away (its X server ended or closed the connection)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + ", " + c.command);
        ASSERT_NO_FATAL_FAILURE(startProbe(c.mode));
        ASSERT_EQ(xtest::runCommand({"xdotool", c.command, std::to_string(window_)}, {server_->displayVariable()}), 0);
        EXPECT_EQ(probe_->wait(kStepBound), c.status);
        EXPECT_FALSE(probe_->killedBySignal());
        EXPECT_EQ(probe_->errorOutput(), c.errors);
        probe_.reset();
    }
}

// SDL wakes its own event wait with a message sent on a second connection;
// a loaded X server may take that message after the window's destruction on
// the first one and answer BadWindow, which Xlib's own handler makes an exit
// with status 1. The preloaded library holds the message back to force that
// order.
TEST_F(WindowTest, AWakeUpThatReachesTheServerAfterTheWindowIsGoneEndsWithStatusZero) {
    startProbe("anykey", "dummy", "",
               {"LD_PRELOAD=" VEXA_LATE_WAKEUP, "ASAN_OPTIONS=verify_asan_link_order=0"});
    ASSERT_TRUE(server_->focus(window_));
    ASSERT_TRUE(server_->sendKeys({"x"}));
    EXPECT_EQ(probe_->readLine(kStepBound), "any key");
    EXPECT_EQ(probe_->wait(kStepBound), 0) << probe_->errorOutput();
    EXPECT_NE(probe_->errorOutput().find("late wake-up sent after its window was destroyed"), std::string::npos)
        << "the order was not forced: " << probe_->errorOutput();
}

TEST_F(WindowTest, WithoutSoundTheTuneHoldsJustAsLong) {
    // Three notes of 73 music ticks and a pause of 75 pass before the last
    // note begins.
    const long hold = (3 * 73 + 75) * kMusicTickCycles * 1000 / kPitHz;
    // dummy: a device that plays nothing; none: no driver of that name,
    // so no device at all; disk: a device that records; disk to /dev/full:
    // a device lost at its first buffer, as when unplugged.
    struct Case {
        const char* driver;
        const char* file;
    };
    for (const auto& [driver, file] : {Case{"dummy", ""}, Case{"none", ""}, Case{"disk", ""}, Case{"disk", "/dev/full"}}) {
        SCOPED_TRACE(file);
        ASSERT_NO_FATAL_FAILURE(startProbe("tune", driver, file));
        const auto held = tuneHold(*probe_);
        ASSERT_TRUE(held) << driver << ": " << probe_->errorOutput();
        EXPECT_GE(*held, hold) << driver;
        // Far above what it should be: only a fault gets there.
        EXPECT_LT(*held, hold + 5000) << driver;
        server_->closeWindow(window_);
        EXPECT_EQ(probe_->wait(kStepBound), 0) << driver << " " << probe_->errorOutput();
        probe_.reset();
    }
}

// A window manager that lets the requests to show a window of its first
// second and a half go by, as openbox just started on a loaded machine can:
// the window appears anyway, once asked again (SDL alone would wait for it
// without end).
class ForgetfulWindowManager {
public:
    explicit ForgetfulWindowManager(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
        if (display_ == nullptr) return;
        XSelectInput(display_, DefaultRootWindow(display_), SubstructureRedirectMask);
        XSync(display_, False);
        thread_ = std::thread([this] { run(); });
    }
    ~ForgetfulWindowManager() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    bool ok() const { return display_ != nullptr; }
    int mapRequests() const { return requests_; }

private:
    void run() {
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        while (!stop_) {
            while (XPending(display_) > 0) {
                XEvent event{};
                XNextEvent(display_, &event);
                if (event.type == MapRequest) {
                    ++requests_;
                    const auto now = std::chrono::steady_clock::now();
                    if (!firstRequest_) firstRequest_ = now;
                    if (now - *firstRequest_ >= 1500ms) XMapWindow(display_, event.xmaprequest.window);
                } else if (event.type == ConfigureRequest) {
                    const XConfigureRequestEvent& asked = event.xconfigurerequest;
                    XWindowChanges changes{asked.x, asked.y, asked.width, asked.height, asked.border_width,
                                           asked.above, asked.detail};
                    XConfigureWindow(display_, asked.window, static_cast<unsigned>(asked.value_mask), &changes);
                }
            }
            XFlush(display_);
            poll(&connection, 1, 50);
        }
    }

    Display* display_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::optional<std::chrono::steady_clock::time_point> firstRequest_;
};

TEST_F(WindowTest, TheWindowAppearsWhenTheFirstRequestsToShowItAreLost) {
    ForgetfulWindowManager manager(server_->display());
    ASSERT_TRUE(manager.ok());
    ASSERT_NO_FATAL_FAILURE(startProbe("show"));
    EXPECT_GE(manager.mapRequests(), 2);
    server_->closeWindow(window_);
    EXPECT_EQ(probe_->wait(kStepBound), 0) << probe_->errorOutput();
}

// Full screen and window switching are the window manager's to carry out,
// so these run under one, on a screen that the window does not fill.
class WindowManagerTest : public ::testing::Test {
protected:
    static constexpr int kWideW = 1600;
    static constexpr int kWideH = 1200;

    void SetUp() override {
        std::string error;
        server_ = xtest::XServer::start(kWideW, kWideH, &error);
        ASSERT_TRUE(server_) << error;
        ASSERT_TRUE(server_->startWindowManager(&error)) << error;
    }

    void TearDown() override {
        program_.reset();
        server_.reset();
    }

    void start(const std::vector<std::string>& argv, bool waitForReady = true) {
        std::vector<std::string> env = xtest::sanitizerEnvironment();
        env.push_back(server_->displayVariable());
        env.push_back("SDL_AUDIODRIVER=dummy");
        program_ = std::make_unique<xtest::Process>(argv, env, std::vector<std::string>{"WAYLAND_DISPLAY"});
        window_ = server_->findWindow("VEXA", *program_);
        ASSERT_NE(window_, 0u) << "no window; stderr: " << program_->errorOutput() << "; running: " << program_->running() << ", output: " << (program_->lines().empty() ? "" : program_->lines().back());
        if (waitForReady) {
            ASSERT_TRUE(program_->waitForLine("ready", kStartBound)) << program_->errorOutput();
        }
    }

    bool hasGeometry(const std::vector<int>& wanted) {
        return eventually([&] { return server_->windowGeometry(window_) == wanted; });
    }

    bool hasSize(int w, int h) {
        return eventually([&] {
            const auto geometry = server_->windowGeometry(window_);
            return geometry && (*geometry)[2] == w && (*geometry)[3] == h;
        });
    }

    // The probe's picture, with the key lines it has echoed on it, fitted
    // into the window as it is now, exactly, with black bars around it.
    void resizesKeepingThePictureCentred(PictureScaling scaling);

    bool showsProbePicture(std::string* why, const std::vector<std::string>& echoed = {},
                           PictureScaling scaling = PictureScaling::kFill) {
        Framebuffer expected = probePicture();
        expected.setColour(15);
        for (std::size_t i = 0; i < echoed.size(); ++i) {
            expected.locate(16 + static_cast<int>(i), 3);
            expected.printText(echoed[i], false);
        }
        return eventually([&] {
            *why = pictureMismatch(*server_, window_, expected, scaling);
            return why->empty();
        });
    }

    bool pointerVisibleOverWindow(bool visible) {
        return eventually([&] {
            const auto geometry = server_->windowGeometry(window_);
            if (!geometry) return false;
            const int x = (*geometry)[0] + (*geometry)[2] / 2;
            const int y = (*geometry)[1] + (*geometry)[3] / 2;
            return xtest::pointerVisibleAt(server_->display(), x, y) == visible;
        });
    }

    std::unique_ptr<xtest::XServer> server_;
    std::unique_ptr<xtest::Process> program_;
    unsigned long window_ = 0;
};

TEST_F(WindowManagerTest, AltEnterSwitchesFullScreenAndWindowAndQueuesNoKey) {
    start({VEXA_SDL_PROBE, "show"});
    std::string why;
    ASSERT_TRUE(hasGeometry({0, 0, kWideW, kWideH})) << "desktop full screen";
    EXPECT_TRUE(showsProbePicture(&why)) << "full screen: " << why;
    EXPECT_TRUE(pointerVisibleOverWindow(false)) << "no pointer over the full-screen picture";
    ASSERT_TRUE(server_->focus(window_));

    ASSERT_TRUE(server_->sendKeys({"alt+Return"}));
    // The largest whole scale that fits 1600 x 1200 is 2.
    ASSERT_TRUE(hasSize(1280, 960)) << "a window again";
    EXPECT_TRUE(showsProbePicture(&why)) << "window: " << why;
    EXPECT_TRUE(pointerVisibleOverWindow(true)) << "the window keeps the pointer";
    ASSERT_TRUE(server_->focus(window_));
    ASSERT_TRUE(server_->sendKeys({"z"}));
    EXPECT_EQ(program_->readLine(kStepBound), "key 7a") << "Alt+Enter queued nothing before it";

    ASSERT_TRUE(server_->sendKeys({"alt+KP_Enter"}));
    ASSERT_TRUE(hasGeometry({0, 0, kWideW, kWideH})) << "full screen again";
    EXPECT_TRUE(showsProbePicture(&why, {"key 7a"})) << "full screen again: " << why;
    EXPECT_TRUE(pointerVisibleOverWindow(false));
    ASSERT_TRUE(server_->focus(window_));
    ASSERT_TRUE(server_->sendKeys({"y"}));
    EXPECT_EQ(program_->readLine(kStepBound), "key 79");
    server_->closeWindow(window_);
    EXPECT_EQ(program_->wait(kStepBound), 0) << program_->errorOutput();
}

TEST_F(WindowManagerTest, ShiftCtrlAndAltEachEndAWaitForAnyKeyAsTheyGoDown) {
    // As on a PC, Alt as much as the others, held and not yet let go (the
    // Alt of Alt+Enter too).
    const std::string display = server_->displayVariable();
    for (const char* modifier : {"Alt_L", "Control_L", "Shift_L"}) {
        start({VEXA_SDL_PROBE, "anykey"});
        ASSERT_TRUE(server_->focus(window_));
        ASSERT_EQ(xtest::runCommand({"xdotool", "keydown", modifier}, {display}), 0);
        EXPECT_EQ(program_->readLine(kStepBound), "any key") << modifier << " still held";
        EXPECT_EQ(program_->wait(kStepBound), 0) << modifier << " " << program_->errorOutput();
        ASSERT_EQ(xtest::runCommand({"xdotool", "keyup", modifier}, {display}), 0);
        EXPECT_EQ(program_->lines(), (std::vector<std::string>{"ready", "any key"})) << modifier << " queues nothing";
    }
}

// The window manager shows the window as it is asked to from the start:
// what appears in it first is the whole picture, full screen and as a
// window, not a black window that the picture replaces later (as when a
// window manager shows a window and then enlarges it to full screen).
TEST_F(WindowManagerTest, TheFirstThingDrawnInTheWindowIsTheWholePicture) {
    constexpr int kAttempts = 4;
    for (int attempt = 1, window = 0; window < 2; ++attempt) {
        SCOPED_TRACE(window ? "--window" : "full screen");
        xtest::DrawingLog log(server_->display());
        ASSERT_TRUE(log.ok()) << "no Damage extension";
        std::vector<std::string> argv{VEXA_SDL_PROBE, "show"};
        if (window) argv.emplace_back("--window");
        ASSERT_NO_FATAL_FAILURE(start(argv));
        if (!log.recordedFromTheStart(window_)) {
            ASSERT_LT(attempt, kAttempts) << "the record of the window always began too late";
            server_->closeWindow(window_);
            ASSERT_EQ(program_->wait(kStepBound), 0) << program_->errorOutput();
            continue;
        }
        attempt = 0;
        ++window;
        std::string why;
        ASSERT_TRUE(showsProbePicture(&why)) << why;
        const auto geometry = server_->windowGeometry(window_);
        ASSERT_TRUE(geometry);
        // The record may lag behind the screen on a loaded machine.
        std::vector<xtest::Drawing> drawings;
        auto first = drawings.end();
        eventually([&] {
            drawings = log.drawings();
            first = std::find_if(drawings.begin(), drawings.end(),
                                 [&](const xtest::Drawing& d) { return d.window == window_; });
            return first != drawings.end();
        });
        ASSERT_NE(first, drawings.end()) << "nothing drawn in the window";
        EXPECT_EQ((std::vector<int>{first->x, first->y, first->width, first->height}),
                  (std::vector<int>{0, 0, (*geometry)[2], (*geometry)[3]}))
            << "the first drawing is not the whole window";
        if (first->read() && first->width == (*geometry)[2] && first->height == (*geometry)[3]) {
            xtest::RgbImage image;
            image.width = first->width;
            image.height = first->height;
            image.pixels = first->pixels;
            const xtest::ColourPicture picture = readFitted(image, 0, 0, fitPicture(image.width, image.height));
            ASSERT_TRUE(picture.ok()) << "the first drawing is not the picture: " << picture.error;
            const Framebuffer expected = probePicture();
            long long wrong = 0;
            for (int y = 0; y < Framebuffer::kHeight; ++y) {
                for (int x = 0; x < Framebuffer::kWidth; ++x) wrong += picture.at(x, y) != expected.pixel(x, y);
            }
            EXPECT_EQ(wrong, 0) << "pixels of the first drawing that differ from the picture";
        }
        server_->closeWindow(window_);
        EXPECT_EQ(program_->wait(kStepBound), 0) << program_->errorOutput();
    }
}

// The window opens at the largest whole scale; resized, the picture fills
// it at 4:3 between whole scales, sharp (every picture pixel's centre in its
// own colour), or with --integer-scale keeps the largest whole scale.
void WindowManagerTest::resizesKeepingThePictureCentred(PictureScaling scaling) {
    std::vector<std::string> argv{VEXA_SDL_PROBE, "show", "--window"};
    if (scaling == PictureScaling::kWhole) argv.emplace_back("--integer-scale");
    start(argv);
    ASSERT_TRUE(hasSize(1280, 960));
    std::string why;
    EXPECT_TRUE(showsProbePicture(&why, {}, scaling)) << why;
    EXPECT_TRUE(pointerVisibleOverWindow(true));

    struct Size {
        int w, h;
    };
    // Wider, taller, 1.6 with bars at the sides, and a scale between 1 and 2
    // with bars on all sides when whole.
    for (const Size size : {Size{1500, 980}, Size{1300, 1100}, Size{1200, 768}, Size{1000, 700}}) {
        ASSERT_EQ(xtest::runCommand({"xdotool", "windowsize", std::to_string(window_), std::to_string(size.w),
                                     std::to_string(size.h)},
                                    {server_->displayVariable()}),
                  0);
        ASSERT_TRUE(hasSize(size.w, size.h)) << size.w << " x " << size.h;
        EXPECT_TRUE(showsProbePicture(&why, {}, scaling)) << size.w << " x " << size.h << ": " << why;
        const PictureFit fit = fitPicture(size.w, size.h, scaling);
        if (scaling == PictureScaling::kFill) {
            EXPECT_TRUE(fit.w == size.w || fit.h == size.h) << "fills the window";
        } else {
            EXPECT_EQ(fit.w, 640 * std::min(size.w / 640, size.h / 480)) << "the largest whole scale";
        }
        if (scaling == PictureScaling::kFill && fit.w % 640 != 0) {
            // Smooth between the sharp cores: colours between the palette's.
            const xtest::RgbImage shot = server_->screenshot();
            const auto geometry = server_->windowGeometry(window_);
            ASSERT_TRUE(geometry);
            int blended = 0;
            const int y = (*geometry)[1] + fit.y + fit.h / 5;
            for (int x = (*geometry)[0] + fit.x; x < (*geometry)[0] + fit.x + fit.w; ++x) {
                const std::uint32_t rgb = shot.at(x, y);
                blended += std::none_of(kPaletteRgb.begin(), kPaletteRgb.end(),
                                        [&](std::uint32_t c) { return shot.onScreen(c) == rgb; });
            }
            EXPECT_GT(blended, 0) << size.w << " x " << size.h << ": no smooth step";
        }
    }
    // A part covered and uncovered again is drawn afresh.
    const auto geometry = server_->windowGeometry(window_);
    ASSERT_TRUE(geometry);
    ASSERT_TRUE(xtest::coverAndUncover(server_->display(), (*geometry)[0] + 100, (*geometry)[1] + 100, 500, 300));
    EXPECT_TRUE(showsProbePicture(&why, {}, scaling)) << "after being covered: " << why;
    // Still the same game underneath.
    ASSERT_TRUE(server_->focus(window_));
    ASSERT_TRUE(server_->sendKeys({"q"}));
    EXPECT_EQ(program_->readLine(kStepBound), "key 71");
    server_->closeWindow(window_);
    EXPECT_EQ(program_->wait(kStepBound), 0) << program_->errorOutput();
}

TEST_F(WindowManagerTest, WindowOptionScalesByTheLargestWholeNumberAndResizedThePictureFillsItSharp) {
    resizesKeepingThePictureCentred(PictureScaling::kFill);
}

TEST_F(WindowManagerTest, WithIntegerScaleResizingKeepsTheLargestWholeScaleCentred) {
    resizesKeepingThePictureCentred(PictureScaling::kWhole);
}

TEST(ScreenDepthTest, ThePictureIsExactAtEveryDepthThatCanBeDrawnAndOtherwiseOneLineAndStatusOne) {
    // 30 bits (a 10-bit desktop) and 8 bits have no window surface of SDL's
    // own; at 8 bits nothing of SDL can draw.
    struct Case {
        int depth;
        bool drawn;
    };
    for (const Case c : {Case{30, true}, Case{24, true}, Case{16, true}, Case{15, true}, Case{8, false}}) {
        SCOPED_TRACE("depth " + std::to_string(c.depth));
        std::string error;
        xtest::ScreenOptions options;
        options.depth = c.depth;
        auto server = xtest::XServer::start(kScreenW, kScreenH, &error, options);
        ASSERT_TRUE(server) << error;
        std::vector<std::string> env = xtest::sanitizerEnvironment();
        if (c.depth == 30) {
            // Drawn through OpenGL there: Mesa's driver, unloaded again at
            // the end, leaves allocations that no longer name their library,
            // so no suppression can match them. Every other run checks leaks.
            for (std::string& entry : env) {
                if (entry.rfind("LSAN_OPTIONS=", 0) == 0) entry += ":detect_leaks=0";
            }
        }
        env.push_back(server->displayVariable());
        env.push_back("SDL_AUDIODRIVER=dummy");
        xtest::Process probe({VEXA_SDL_PROBE, "show"}, env, {"WAYLAND_DISPLAY"});
        if (!c.drawn) {
            EXPECT_EQ(probe.wait(kStartBound), 1);
            const std::string errors = probe.errorOutput();
            EXPECT_EQ(errors.rfind("vexa: cannot open a window", 0), 0u) << errors;
            EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
            EXPECT_TRUE(probe.lines().empty());
            continue;
        }
        const unsigned long window = server->findWindow("VEXA", probe);
        ASSERT_NE(window, 0u) << "no window; stderr: " << probe.errorOutput();
        ASSERT_TRUE(probe.waitForLine("ready", kStartBound)) << probe.errorOutput();
        std::string why;
        EXPECT_TRUE(eventually([&] {
            why = pictureMismatch(*server, window, probePicture());
            return why.empty();
        })) << why;
        server->closeWindow(window);
        EXPECT_EQ(probe.wait(kStepBound), 0) << probe.errorOutput();
    }
}

TEST(ScreenSizeTest, FullScreenFollowsTheScreenSizeWithAndWithoutAWindowManager) {
    constexpr int kLargeW = 1920;
    constexpr int kLargeH = 1440;
    for (const bool windowManager : {false, true}) {
        SCOPED_TRACE(windowManager ? "with a window manager" : "without a window manager");
        std::string error;
        xtest::ScreenOptions options;
        options.resizable = true;
        auto server = xtest::XServer::start(kLargeW, kLargeH, &error, options);
        ASSERT_TRUE(server) << error;
        if (windowManager) {
            ASSERT_TRUE(server->startWindowManager(&error)) << error;
        }
        std::vector<std::string> env = xtest::sanitizerEnvironment();
        env.push_back(server->displayVariable());
        env.push_back("SDL_AUDIODRIVER=dummy");
        xtest::Process probe({VEXA_SDL_PROBE, "show"}, env, {"WAYLAND_DISPLAY"});
        const unsigned long window = server->findWindow("VEXA", probe);
        ASSERT_NE(window, 0u) << "no window; stderr: " << probe.errorOutput();
        ASSERT_TRUE(probe.waitForLine("ready", kStartBound)) << probe.errorOutput();
        // Smaller (two thirds of the picture were off the screen), then large again.
        for (const auto& [w, h] : {std::pair{kLargeW, kLargeH}, std::pair{1280, 960}, std::pair{kLargeW, kLargeH}}) {
            const std::string size = std::to_string(w) + "x" + std::to_string(h);
            ASSERT_EQ(xtest::runCommand({"xrandr", "-s", size}, {server->displayVariable()}), 0) << size;
            EXPECT_TRUE(eventually([&] { return server->windowGeometry(window) == std::vector<int>{0, 0, w, h}; }))
                << size << ": the window does not cover the screen";
            std::string why;
            EXPECT_TRUE(eventually([&] {
                why = pictureMismatch(*server, window, probePicture());
                return why.empty();
            })) << size << ": " << why;
        }
        server->closeWindow(window);
        EXPECT_EQ(probe.wait(kStepBound), 0) << probe.errorOutput();
    }
}

}  // namespace
}  // namespace vexa
