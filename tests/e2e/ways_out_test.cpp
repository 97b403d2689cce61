// SPDX-License-Identifier: GPL-2.0-or-later
// Every way out of the program at every kind of moment (a table of moments
// and ways out: the window closed, SIGINT, SIGTERM, SIGHUP), a machine
// without a display and one without a sound device.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <optional>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/steps.h"

namespace vexa::e2e {
namespace {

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

// --- The table: each way out at each kind of moment.

enum class Moment { kIntroTune, kPagePrompt, kChoice, kRoll, kStopQuestion };
enum class WayOut { kWindowClosed, kSigint, kSigterm, kSighup };

struct MomentCase {
    Moment moment;
    const char* name;
    // The most tones the recording may hold when the program ends there:
    // nothing sounds on after the end. The intro tune loses the notes still
    // to come; the prompt has the page cue after it; the roll and the choice
    // may have the roll's cue (two notes after a double: a loaded machine
    // may deliver the end just as the roll ends); the stop question has its
    // own cue too, but no end tune.
    std::size_t mostTones;
};
constexpr std::size_t kIntroNotes = 17;
const MomentCase kMomentCases[] = {
    // A tune holds the program on the clock, not on an event wait.
    {Moment::kIntroTune, "IntroTune", kIntroNotes},
    // The prompt blinks: a wait for a key with a timeout.
    {Moment::kPagePrompt, "PagePrompt", kIntroNotes + 1},
    // The choice waits for a key with no timeout of its own: the end itself
    // must wake it.
    {Moment::kChoice, "Choice", kIntroNotes + 3},
    // The dice roll: pictures and cues on the clock.
    {Moment::kRoll, "Roll", kIntroNotes + 3},
    // The question blinks and reads a key every half second.
    {Moment::kStopQuestion, "StopQuestion", kIntroNotes + 4},
};

struct WayOutCase {
    WayOut way;
    const char* name;
    int status;
};
// A shell's status for a job ended by the signal; SIGHUP (the terminal
// that started it closed) ends it like SIGTERM.
const WayOutCase kWayOutCases[] = {
    {WayOut::kWindowClosed, "WindowClosed", 0},
    {WayOut::kSigint, "Sigint", 128 + SIGINT},
    {WayOut::kSigterm, "Sigterm", 128 + SIGTERM},
    {WayOut::kSighup, "Sighup", 128 + SIGHUP},
};

void PrintTo(const MomentCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(const WayOutCase& c, std::ostream* out) { *out << c.name; }

// The dice change on the dice line before any choice mark comes: the roll.
bool reachRoll(VexaSession& vexa) {
    EXPECT_TRUE(vexa.waitFor(pageOneShown, kStartBound)) << vexa.lookError();
    if (::testing::Test::HasFailure() || !vexa.press({"Escape"})) return true;
    std::optional<std::pair<int, int>> previous;
    bool rolling = false;
    const auto seen = vexa.waitFor(
        [&](const Picture& p) {
            if (!shownMarks(p).empty()) return true;
            const auto dice = shownDice(p);
            if (!dice || !checkGridLines(p).empty()) return false;
            rolling = previous && *dice != *previous;
            previous = dice;
            return rolling;
        },
        kStartBound);
    EXPECT_TRUE(seen) << "neither a roll nor a choice; " << vexa.lookError();
    return rolling;
}

// Reaches `moment`; false when the run went past it before a look caught
// it (the intro tune lasts under two seconds and a roll less, which the
// looks of a heavily loaded machine can miss).
bool reach(VexaSession& vexa, Moment moment) {
    switch (moment) {
        case Moment::kIntroTune: {
            // Told by the recording, which the disk driver writes as it
            // plays: a look (a whole screenshot read) comes too late on a
            // loaded machine, and one that still showed the title alone
            // could come as the tune's last note sounded, over by the time
            // the way out went. Caught: the tune heard from its first note
            // with two notes or more still to come (about 90 ms each).
            std::vector<xtest::HeardTone> tones;
            const auto deadline = std::chrono::steady_clock::now() + kStartBound;
            while ((tones.empty() || tones.front().length() < kSampleRate / 100) && vexa.program().running() &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                tones = xtest::findTones(vexa.recording(), kSampleRate);
            }
            EXPECT_FALSE(tones.empty()) << "no tune heard; stderr: " << vexa.program().errorOutput();
            return tones.empty() ||
                   (std::abs(tones.front().frequency - kTunePitches.front()) < 3.0 && tones.size() + 2 <= kIntroNotes);
        }
        case Moment::kPagePrompt:
            EXPECT_TRUE(vexa.waitFor(pageOneShown, kStartBound)) << vexa.lookError();
            return true;
        case Moment::kChoice: goToFirstChoice(vexa); return true;
        case Moment::kRoll: return reachRoll(vexa);
        case Moment::kStopQuestion:
            goToFirstChoice(vexa);
            if (::testing::Test::HasFailure() || !vexa.press({"Escape"})) return true;
            EXPECT_TRUE(vexa.waitFor([](const Picture& p) { return p.text(28, 1, 79) == kStopQuestion; }))
                << "no stop question";
            return true;
    }
    return true;
}

class WayOutTest : public ::testing::TestWithParam<std::tuple<MomentCase, WayOutCase>> {};

TEST_P(WayOutTest, EndsAtOnceByItselfWithItsStatusWindowAndSoundGone) {
    const auto& [moment, way] = GetParam();
    // A loaded machine may miss a one-second roll between two looks now and then.
    constexpr int kAttempts = 8;
    for (int attempt = 1;; ++attempt) {
        VexaSession vexa;
        ASSERT_TRUE(vexa.start()) << vexa.failure();
        const bool reached = reach(vexa, moment.moment);
        if (HasFailure()) return;
        if (!reached) {
            ASSERT_LT(attempt, kAttempts) << "never caught the moment";
            std::cout << "ways out: moment missed, starting again" << std::endl;
            continue;
        }
        const auto sent = std::chrono::steady_clock::now();
        switch (way.way) {
            case WayOut::kWindowClosed: vexa.server().closeWindow(vexa.window()); break;
            case WayOut::kSigint: vexa.program().signal(SIGINT); break;
            case WayOut::kSigterm: vexa.program().signal(SIGTERM); break;
            case WayOut::kSighup: vexa.program().signal(SIGHUP); break;
        }
        const auto status = vexa.program().wait(kStepBound);
        ASSERT_TRUE(status) << "still running after the bound; stderr: " << vexa.program().errorOutput();
        EXPECT_EQ(*status, way.status) << vexa.program().errorOutput();
        EXPECT_FALSE(vexa.program().killedBySignal()) << "it should end itself, sound off and window closed";
        EXPECT_EQ(vexa.program().errorOutput(), "");
        const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
        expectNothingLeft(vexa);
        const std::size_t heard = xtest::findTones(vexa.recording(), kSampleRate).size();
        std::cout << "ways out: ended " << took << " ms after the " << way.name << ", " << heard
                  << " tones recorded" << std::endl;
        // More tones than the moment allows: the program had gone on past
        // it (a look on a loaded machine can come late), or it went on
        // after the end; only the second happens on every run.
        if (heard > moment.mostTones && attempt < kAttempts && !HasFailure()) {
            std::cout << "ways out: the end came after the moment, starting again" << std::endl;
            continue;
        }
        EXPECT_LE(heard, moment.mostTones) << "tones recorded, on every one of " << attempt << " runs";
        return;
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, WayOutTest,
                         ::testing::Combine(::testing::ValuesIn(kMomentCases), ::testing::ValuesIn(kWayOutCases)),
                         [](const ::testing::TestParamInfo<std::tuple<MomentCase, WayOutCase>>& p) {
                             return std::string(std::get<0>(p.param).name) + std::get<1>(p.param).name;
                         });

// --- No display: one line saying what failed, status 1.

// An Xvfb that lets in only clients with its cookie: an authorisation file
// of one entry for any display (the X authority file's layout: family,
// address, display number, name and data, each length-prefixed, big-endian).
struct GuardedServer {
    std::unique_ptr<xtest::Process> process;
    std::string display;
    std::string file;

    static std::optional<GuardedServer> start(std::string* error) {
        GuardedServer server;
        server.file = "/tmp/vexa-xauth-" + std::to_string(getpid());
        std::string entry;
        const auto field = [&entry](const std::string& bytes) {
            entry += static_cast<char>(bytes.size() >> 8);
            entry += static_cast<char>(bytes.size() & 0xff);
            entry += bytes;
        };
        entry += "\xff\xff";  // FamilyWild
        field("");
        field("");
        field("MIT-MAGIC-COOKIE-1");
        field("vexa-test-cookie");
        if (std::FILE* out = std::fopen(server.file.c_str(), "wb")) {
            std::fwrite(entry.data(), 1, entry.size(), out);
            std::fclose(out);
        }
        server.process = std::make_unique<xtest::Process>(std::vector<std::string>{
            "Xvfb", "-displayfd", "1", "-auth", server.file, "-noreset", "-nolisten", "tcp"});
        const auto number = server.process->readLine(xtest::kStartBound);
        if (!number || number->empty()) {
            *error = "Xvfb -auth did not start: " + server.process->errorOutput();
            return std::nullopt;
        }
        server.display = ":" + *number;
        return server;
    }
    ~GuardedServer() {
        if (!file.empty()) std::remove(file.c_str());
    }
    GuardedServer() = default;
    GuardedServer(GuardedServer&&) = default;
};

// Descriptors a program started from here inherits beside 0, 1 and 2: ours
// without close-on-exec (ctest may hand some down).
int inheritedDescriptors() {
    int count = 0;
    DIR* directory = opendir("/proc/self/fd");
    if (directory == nullptr) return 0;
    while (const dirent* entry = readdir(directory)) {
        const int fd = std::atoi(entry->d_name);
        if (fd > 2 && fd != dirfd(directory) && (fcntl(fd, F_GETFD) & FD_CLOEXEC) == 0) ++count;
    }
    closedir(directory);
    return count;
}

TEST(WaysOut, WithoutADisplayOneLineSayingWhatFailedAndStatusOne) {
    // A working display, for the cases where something else fails.
    std::string error;
    const auto server = xtest::XServer::start(1280, 960, &error);
    ASSERT_TRUE(server) << error;
    const auto guarded = GuardedServer::start(&error);
    ASSERT_TRUE(guarded) << error;
    const std::string noServer = ":" + std::to_string(60000 + getpid() % 5000);
    const std::string noWayland = "vexa-none-" + std::to_string(getpid());
    const int fewDescriptors = 4 + inheritedDescriptors();
    struct Case {
        const char* what;
        std::vector<std::string> environment;
        // The line up to SDL's report, and a part of that report; or, with
        // no report, the whole line.
        std::string settings;
        std::string report;
        // What the program runs under.
        std::vector<std::string> before = {};
    };
    const Case cases[] = {
        {"DISPLAY not set", {}, "vexa: no display (DISPLAY is not set)", ""},
        // The same in Dutch, the language of a locale that names none with a catalogue.
        {"DISPLAY not set, in Dutch", {"LANG=C"}, "vexa: geen beeldscherm (DISPLAY is niet gezet)", ""},
        // A display number nobody serves.
        {"no X server", {"DISPLAY=" + noServer}, "vexa: no display (DISPLAY='" + noServer + "')", "x11"},
        // Nothing that SDL can reach, so it would fall back to its
        // invisible offscreen driver.
        {"no Wayland server",
         {"WAYLAND_DISPLAY=" + noWayland, "XDG_RUNTIME_DIR=/tmp"},
         "vexa: no display (WAYLAND_DISPLAY='" + noWayland + "')",
         "invisible"},
        // The display works; the driver asked for does not exist.
        {"unknown video driver",
         {server->displayVariable(), "SDL_VIDEODRIVER=bogus"},
         "vexa: no display (DISPLAY='" + server->display() + "', SDL_VIDEODRIVER='bogus')",
         "bogus"},
        // A setting echoed in the line cannot recolour the terminal.
        {"display name with an ESC sequence",
         {"DISPLAY=\x1b[31m" + noServer},
         "vexa: no display (DISPLAY='\\x1b[31m" + noServer + "')",
         "x11"},
        // Where SDL says only "x11 not available", what really happened.
        // One descriptor to spare.
        {"too few file descriptors",
         {server->displayVariable()},
         "vexa: too few file descriptors (the limit is " + std::to_string(fewDescriptors) + ")",
         "",
         {"prlimit", "--nofile=" + std::to_string(fewDescriptors)}},
        {"a screen the display does not have",
         {server->displayVariable() + ".5"},
         "vexa: cannot open the display (DISPLAY='" + server->display() + ".5'): the display has no screen 5",
         ""},
        // The server's own words, in the line instead of beside it.
        {"the display refuses the connection",
         {"DISPLAY=" + guarded->display, "XAUTHORITY=/nonexistent/vexa/xauthority"},
         "vexa: cannot open the display (DISPLAY='" + guarded->display +
             "'): the display refused the connection: 'Authorization required, but no authorization protocol "
             "specified'",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In English unless the case names its locale.
        std::vector<std::string> env = xtest::sanitizerEnvironment();
        if (std::none_of(c.environment.begin(), c.environment.end(), [](const std::string& e) { return e.starts_with("LANG="); })) {
            env.push_back("LANG=en_US.UTF-8");
        }
        env.insert(env.end(), c.environment.begin(), c.environment.end());
        std::vector<std::string> argv = c.before;
        argv.push_back(VEXA_PROGRAM);
        xtest::Process vexa(argv, env,
                            {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "LANGUAGE", "LC_ALL", "LC_MESSAGES"});
        const auto status = vexa.wait(kStepBound);
        ASSERT_TRUE(status) << "still running";
        EXPECT_EQ(*status, 1);
        EXPECT_FALSE(vexa.killedBySignal());
        const std::string line = vexa.errorOutput();
        if (c.report.empty()) {
            EXPECT_EQ(line, c.settings + "\n");
        } else {
            // SDL's own words follow, quoted, on the same line.
            const std::string reported = c.settings + ": SDL reports '";
            EXPECT_EQ(line.substr(0, reported.size()), reported) << line;
            EXPECT_NE(line.find(c.report, reported.size()), std::string::npos) << line;
            EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
        }
        EXPECT_EQ(line.find('\x1b'), std::string::npos);
        EXPECT_TRUE(vexa.lines().empty()) << "nothing on stdout";
    }
}

// --- No sound device: the tunes hold as long as ever, silently, and a game plays.

struct SoundCase {
    const char* name;
    std::vector<std::string> environment;
};
void PrintTo(const SoundCase& c, std::ostream* out) { *out << c.name; }

const SoundCase kSoundCases[] = {
    // A device that plays nothing.
    {"DummyDevice", {"SDL_AUDIODRIVER=dummy"}},
    // No driver of that name, so no device at all.
    {"NoSuchDriver", {"SDL_AUDIODRIVER=vexa-no-such-driver"}},
    // The disk driver fails to open its file.
    {"DeviceFailsToOpen", {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=/nonexistent/vexa/audio.raw"}},
    // A machine without a sound card, and one without a sound server.
    {"AlsaWithoutACard", {"SDL_AUDIODRIVER=alsa", "AUDIODEV=hw:97,0"}},
    {"PulseAudioWithoutAServer", {"SDL_AUDIODRIVER=pulseaudio", "PULSE_SERVER=unix:/nonexistent/vexa-e2e"}},
};

class NoSoundTest : public ::testing::TestWithParam<SoundCase> {};

TEST_P(NoSoundTest, TunesHoldSilentlyAndTheGamePlaysAndEndsNormally) {
    const SoundCase& c = GetParam();
    // A loaded machine may miss a one-second roll between two looks now and then.
    constexpr int kAttempts = 8;
    for (int attempt = 1;; ++attempt) {
        VexaSession vexa;
        ASSERT_TRUE(vexa.start(c.environment)) << vexa.failure();
        // The title stands alone while the tune holds the program, though
        // nothing sounds.
        const auto title = vexa.waitFor(
            [](const Picture& p) { return p.text(3, 1, static_cast<int>(kTitle.size())) == kTitle; }, kStartBound);
        ASSERT_TRUE(title) << vexa.lookError();
        if (!introTunePlaying(*title)) {
            ASSERT_LT(attempt, kAttempts) << "never caught the intro tune";
            continue;
        }
        const auto tuneSeen = std::chrono::steady_clock::now();
        ASSERT_TRUE(vexa.waitFor([](const Picture& p) { return !introTunePlaying(p); }, kStartBound));
        std::cout << "no sound (" << c.name << "): the intro tune held the page for at least "
                  << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tuneSeen).count()
                  << " ms after it was seen (it holds about 1510 ms)" << std::endl;
        // A move confirmed, the next turn, ESC and SPACE.
        goToFirstChoice(vexa);
        if (HasFatalFailure()) return;
        const int player = *shownPlayer(vexa.lastPicture());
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
        expectNothingLeft(vexa);
        EXPECT_TRUE(vexa.recording().empty()) << "nothing reaches SDL's disk driver";
        return;
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, NoSoundTest, ::testing::ValuesIn(kSoundCases),
                         [](const ::testing::TestParamInfo<SoundCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace vexa::e2e
