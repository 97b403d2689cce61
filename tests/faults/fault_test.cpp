// SPDX-License-Identifier: GPL-2.0-or-later
// The real program under the faults a desktop can throw at it, in a private
// Xvfb: its window closed and SIGINT, SIGTERM or SIGHUP at the intro tune,
// during the roll and at the stop question; signals while the start is
// blocked on a display that never answers or a sound device that does not
// open; a flood of key events; no sound device; no display; a small stack;
// no thread to spare. Where the program stands is read off the screen as a
// player reads it; every run must end as it should, with no sanitizer report
// and nothing left running.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "platform/palette.h"
#include "platform/sdl/fit.h"
#include "tests/desktop/audio_tones.h"
#include "tests/desktop/xharness.h"

namespace vexa {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using xtest::kStartBound;
using xtest::kStepBound;

// An exact multiple of 640 x 480, so full screen is a clean double scale.
constexpr int kScreenW = 1280;
constexpr int kScreenH = 960;
constexpr int kAudioRate = 48000;
// The intro tune "l21o3cdefgfedc<bagfgab>c" has 17 notes.
constexpr std::size_t kIntroNotes = 17;

// Colour numbers present in an area, one bit each; bit 16 for a pixel that
// is no palette colour (no picture there, or a frame on its way).
using Colours = std::uint32_t;
constexpr Colours bit(int colour) { return Colours{1} << colour; }
constexpr Colours kUnknown = bit(16);
constexpr Colours kBlack = bit(0);

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processes whose environment holds `entry`: the program and anything it
// may have started.
std::vector<pid_t> processesWith(const std::string& entry) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& dir : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = dir.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
        std::ifstream in(dir.path() / "environ", std::ios::binary);
        const std::string environ((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::size_t start = 0;
        while (start < environ.size()) {
            std::size_t end = environ.find('\0', start);
            if (end == std::string::npos) end = environ.size();
            if (environ.compare(start, end - start, entry) == 0) {
                found.push_back(static_cast<pid_t>(std::stol(name)));
                break;
            }
            start = end + 1;
        }
    }
    return found;
}

std::string sanitizerReportIn(const std::string& errors) {
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error",
                             "UndefinedBehaviorSanitizer"}) {
        if (errors.find(mark) != std::string::npos) return mark;
    }
    return {};
}

enum class Moment { kTune, kRoll, kStopQuestion };
enum class Ending { kClose, kSigint, kSigterm, kSighup };

const char* const kMomentNames[] = {"IntroTune", "Roll", "StopQuestion"};
const char* const kEndingNames[] = {"WindowClosed", "Sigint", "Sigterm", "Sighup"};
// Readable test names in the test list.
void PrintTo(Moment moment, std::ostream* out) { *out << kMomentNames[static_cast<int>(moment)]; }
void PrintTo(Ending ending, std::ostream* out) { *out << kEndingNames[static_cast<int>(ending)]; }

class FaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        server_ = xtest::XServer::start(kScreenW, kScreenH, &error);
        ASSERT_TRUE(server_) << error;
        char dir[] = "/tmp/vexa-fault-test-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
    }

    void TearDown() override {
        program_.reset();
        server_.reset();
        std::filesystem::remove_all(dir_);
    }

    std::string audioFile() const { return dir_ + "/audio.raw"; }

    // Starts the program and waits for its window; false (with why_ set)
    // when no window comes.
    bool start(const std::string& audioDriver = "disk", const std::vector<std::string>& extra = {}) {
        program_.reset();
        static std::atomic<int> runs{0};
        marker_ = "VEXA_FAULT_RUN=" + std::to_string(getpid()) + "-" + std::to_string(runs++);
        std::filesystem::remove(audioFile());
        std::vector<std::string> env = xtest::sanitizerEnvironment();
        env.push_back(server_->displayVariable());
        env.push_back("SDL_AUDIODRIVER=" + audioDriver);
        const bool ownAudioFile = std::any_of(extra.begin(), extra.end(), [](const std::string& entry) {
            return entry.rfind("SDL_DISKAUDIOFILE=", 0) == 0;
        });
        if (!ownAudioFile) env.push_back("SDL_DISKAUDIOFILE=" + audioFile());
        env.push_back(marker_);
        env.insert(env.end(), extra.begin(), extra.end());
        // The launcher (a shell that sets a limit) execs the program, which
        // keeps its process.
        std::vector<std::string> argv = launcher_;
        argv.push_back(VEXA_PROGRAM);
        program_ = std::make_unique<xtest::Process>(argv, env,
                                                    std::vector<std::string>{"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
        window_ = server_->findWindow("VEXA", *program_);
        if (window_ == 0) why_ = "no window; stderr: " + program_->errorOutput();
        return window_ != 0;
    }

    // The picture's pixels in [x, x + w) x [y, y + h) as colour numbers, 16
    // for a pixel that is no palette colour.
    std::vector<std::uint8_t> readArea(int x, int y, int w, int h) {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h, 16);
        const auto geometry = server_->windowGeometry(window_);
        if (!geometry) return out;
        const PictureFit fit = fitPicture((*geometry)[2], (*geometry)[3]);
        if (fit.scale < 1) return out;
        const int s = fit.scale;
        const xtest::RgbImage shot =
            server_->screenshot((*geometry)[0] + fit.x + x * s, (*geometry)[1] + fit.y + y * s, w * s, h * s);
        if (shot.width != w * s || shot.height != h * s) return out;
        for (int py = 0; py < h; ++py) {
            for (int px = 0; px < w; ++px) {
                const auto found = std::find(kPaletteRgb.begin(), kPaletteRgb.end(), shot.at(px * s, py * s));
                if (found != kPaletteRgb.end()) {
                    out[static_cast<std::size_t>(py) * w + px] = static_cast<std::uint8_t>(found - kPaletteRgb.begin());
                }
            }
        }
        return out;
    }

    // The colours in text rows [row, row + rows) from column first to last.
    Colours coloursIn(int row, int first, int last, int rows = 1) {
        Colours seen = 0;
        for (std::uint8_t c : readArea((first - 1) * 8, (row - 1) * 16, (last - first + 1) * 8, rows * 16)) {
            seen |= bit(c);
        }
        return seen;
    }

    static bool shows(Colours seen, Colours wanted) { return (seen & wanted) != 0; }
    static bool blank(Colours seen) { return seen == kBlack; }

    bool stillRunning() {
        if (program_->running()) return true;
        why_ = "the program ended early (status " + std::to_string(program_->wait(0ms).value_or(-1)) +
               "); stderr: " + program_->errorOutput();
        return false;
    }

    // Page 1's intro tune holds the program with the title on the screen and
    // the body text still to come. False when the body came first.
    bool reachTune() {
        const auto deadline = Clock::now() + kStartBound;
        while (Clock::now() < deadline && stillRunning()) {
            const Colours title = coloursIn(3, 1, 40);
            const Colours body = coloursIn(5, 1, 56, 2);
            if (shows(body, kUnknown) || shows(title, kUnknown)) continue;
            if (!blank(body)) {
                why_ = "the body text was out before the title was seen";
                return false;
            }
            if (shows(title, bit(11))) return true;
        }
        if (why_.empty()) why_ = "no title within the bound";
        return false;
    }

    // The end of a rules page: the indicator and the blinking prompt.
    bool reachPagePrompt() {
        const auto deadline = Clock::now() + kStartBound;
        while (Clock::now() < deadline && stillRunning()) {
            if (shows(coloursIn(1, 70, 74), bit(11)) && shows(coloursIn(28, 19, 54), bit(11) | bit(5))) return true;
        }
        if (why_.empty()) why_ = "no page prompt within the bound";
        return false;
    }

    bool press(const std::vector<std::string>& keys) {
        if (server_->focus(window_) && server_->sendKeys(keys)) return true;
        why_ = "xdotool could not send the keys";
        return false;
    }

    // The choice mark (yellow, beside a play square) is the only yellow on
    // the board's rows.
    bool markShown() { return shows(coloursIn(1, 1, 61, 19), bit(14)); }
    bool boardShown() { return readArea(10, 15, 1, 1)[0] == 15 && readArea(109, 111, 1, 1)[0] == 15; }

    // ESC at the end of page 1, then the dice changing on the dice line
    // before the choice mark comes. False when the choice came first.
    bool reachRoll() {
        if (!reachPagePrompt() || !press({"Escape"})) return false;
        std::vector<std::uint8_t> previous;
        const auto deadline = Clock::now() + kStartBound;
        while (Clock::now() < deadline && stillRunning()) {
            if (markShown()) {
                why_ = "the choice began before the dice were seen rolling";
                return false;
            }
            // Columns 26-33: both dice.
            std::vector<std::uint8_t> dice = readArea(25 * 8, 25 * 16, 8 * 8, 16);
            if (std::find(dice.begin(), dice.end(), 16) != dice.end() || !boardShown()) continue;
            if (std::find(dice.begin(), dice.end(), 14) == dice.end()) continue;
            if (!previous.empty() && dice != previous) return true;
            previous = std::move(dice);
        }
        if (why_.empty()) why_ = "no rolling dice within the bound";
        return false;
    }

    // The choice of the first move, waiting for a key.
    bool reachChoice() {
        if (!reachPagePrompt() || !press({"Escape"})) return false;
        return waitForMark();
    }

    bool waitForMark() {
        const auto deadline = Clock::now() + kStartBound;
        while (Clock::now() < deadline && stillRunning()) {
            if (markShown() && boardShown()) return true;
        }
        if (why_.empty()) why_ = "no choice mark within the bound";
        return false;
    }

    // The stop question stands on row 28 where the instruction line was:
    // its first column is blank, the instruction line's is not.
    bool questionShown() {
        return blank(coloursIn(28, 1, 1)) && shows(coloursIn(28, 2, 79), bit(9) | bit(7));
    }

    bool reachStopQuestion() {
        if (!reachChoice() || !press({"Escape"})) return false;
        return waitForQuestion();
    }

    bool waitForQuestion() {
        const auto deadline = Clock::now() + kStartBound;
        while (Clock::now() < deadline && stillRunning()) {
            if (questionShown()) return true;
        }
        if (why_.empty()) why_ = "no stop question within the bound";
        return false;
    }

    bool reach(Moment moment) {
        switch (moment) {
            case Moment::kTune: return reachTune();
            case Moment::kRoll: return reachRoll();
            case Moment::kStopQuestion: return reachStopQuestion();
        }
        return false;
    }

    // Starts the program until `moment` is caught on the screen: a moment
    // that passes quickly (a tune, the roll) may be missed on a slow
    // machine, so a run that missed it is started again.
    bool startAndReach(Moment moment, const std::string& audioDriver = "disk",
                       const std::vector<std::string>& extra = {}) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            why_.clear();
            if (start(audioDriver, extra) && reach(moment)) return true;
            if (!program_->running()) return false;  // a failure, not a miss
            std::cout << "fault test: moment missed (" << why_ << "), starting again" << std::endl;
        }
        return false;
    }

    // The program ended: nothing of it is left, and it said nothing of
    // sanitizers.
    void expectCleanEnd() {
        // The X server drops the window once it sees the connection close.
        const auto gone = Clock::now() + kStepBound;
        while (server_->windowMapped(window_) && Clock::now() < gone) std::this_thread::sleep_for(10ms);
        EXPECT_FALSE(server_->windowMapped(window_)) << "the window is still there";
        const std::string errors = program_->errorOutput();
        EXPECT_EQ(sanitizerReportIn(errors), "") << errors;
        std::vector<pid_t> left;
        const auto deadline = Clock::now() + kStepBound;
        do {
            left = processesWith(marker_);
        } while (!left.empty() && Clock::now() < deadline);
        EXPECT_TRUE(left.empty()) << left.size() << " processes of the run are still there";
    }

    std::vector<xtest::HeardTone> recordedTones() {
        return xtest::findTones(xtest::readFloatSamples(audioFile()), kAudioRate);
    }

    std::unique_ptr<xtest::XServer> server_;
    std::unique_ptr<xtest::Process> program_;
    // Put before the program's path by start().
    std::vector<std::string> launcher_;
    unsigned long window_ = 0;
    std::string dir_;
    std::string marker_;
    std::string why_;
};

// --- The window closed, SIGINT and SIGTERM at a tune, the roll, the question.

class EndingTest : public FaultTest, public ::testing::WithParamInterface<std::tuple<Moment, Ending>> {};

TEST_P(EndingTest, EndsAtOnceWithItsStatusAndTheSoundOff) {
    const auto [moment, ending] = GetParam();
    ASSERT_TRUE(startAndReach(moment)) << why_;

    const auto sent = Clock::now();
    int expected = 0;
    switch (ending) {
        case Ending::kClose: server_->closeWindow(window_); break;
        case Ending::kSigint:
            program_->signal(SIGINT);
            expected = 128 + SIGINT;
            break;
        case Ending::kSigterm:
            program_->signal(SIGTERM);
            expected = 128 + SIGTERM;
            break;
        // The terminal that started it closed: an end like SIGTERM's.
        case Ending::kSighup:
            program_->signal(SIGHUP);
            expected = 128 + SIGHUP;
            break;
    }
    const auto status = program_->wait(kStepBound);
    ASSERT_TRUE(status) << "still running after the bound; stderr: " << program_->errorOutput();
    EXPECT_EQ(*status, expected) << program_->errorOutput();
    EXPECT_FALSE(program_->killedBySignal()) << "it should end itself, sound off and window closed";
    const double took = msSince(sent);
    expectCleanEnd();

    // Nothing sounds on after the end: the tune loses the notes still to
    // come at the latest with its last one; the roll ends before the cues
    // that follow it have played (two notes after a double: a loaded
    // machine may deliver the fault just as the roll ends). At the question:
    // the intro tune, the page cue, the roll's cue (two notes after a
    // double) and the question's own cue, but no end tune.
    const std::size_t most[] = {kIntroNotes, kIntroNotes + 3, kIntroNotes + 4};
    const std::size_t heard = recordedTones().size();
    std::cout << "fault test: ended " << took << " ms after the fault, " << heard << " tones recorded; stderr "
              << program_->errorOutput().size() << " bytes" << std::endl;
    EXPECT_LE(heard, most[static_cast<int>(moment)]) << "tones recorded";
}

std::string endingName(const ::testing::TestParamInfo<std::tuple<Moment, Ending>>& info) {
    return std::string(kMomentNames[static_cast<int>(std::get<0>(info.param))]) +
           kEndingNames[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Faults, EndingTest,
                         ::testing::Combine(::testing::Values(Moment::kTune, Moment::kRoll, Moment::kStopQuestion),
                                            ::testing::Values(Ending::kClose, Ending::kSigint, Ending::kSigterm,
                                                              Ending::kSighup)),
                         endingName);

// --- Signals while the start is blocked, before any event wait could see them.

const struct {
    const char* name;
    int number;
} kEndingSignals[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};

// Sends the signal to a program blocked in `where` and checks that it ends
// itself with 128 + N within the bound; prints how long it took.
void expectEndOnSignal(xtest::Process& program, int number, const std::string& where) {
    const auto sent = Clock::now();
    program.signal(number);
    const auto status = program.wait(kStepBound);
    std::cout << "fault test: " << where << ": "
              << (status ? "ended with status " + std::to_string(*status) : std::string("still running")) << " "
              << msSince(sent) << " ms after the signal" << std::endl;
    ASSERT_TRUE(status) << where << ": still running; stderr: " << program.errorOutput();
    EXPECT_EQ(*status, 128 + number) << where << ": " << program.errorOutput();
    EXPECT_FALSE(program.killedBySignal()) << where << ": it should end itself";
}

// A loopback X display that takes connections and never answers, as a
// stalled X server or forward does.
class SilentDisplay {
public:
    SilentDisplay() {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        for (int number = 100 + getpid() % 800; listener_ >= 0 && number < 1000; ++number) {
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                listen(listener_, 8) == 0) {
                display_ = "127.0.0.1:" + std::to_string(number);
                return;
            }
        }
    }
    ~SilentDisplay() {
        for (int fd : clients_) close(fd);
        if (listener_ >= 0) close(listener_);
    }
    SilentDisplay(const SilentDisplay&) = delete;
    SilentDisplay& operator=(const SilentDisplay&) = delete;

    // Empty when no port was free.
    const std::string& display() const { return display_; }

    // Takes the next connection and the first bytes a client sends on it
    // (X's opening request), and answers nothing.
    bool takeClient(std::chrono::milliseconds bound) {
        pollfd waiting{listener_, POLLIN, 0};
        if (poll(&waiting, 1, static_cast<int>(bound.count())) != 1) return false;
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return false;
        clients_.push_back(client);
        pollfd request{client, POLLIN, 0};
        char bytes[64];
        return poll(&request, 1, static_cast<int>(bound.count())) == 1 && read(client, bytes, sizeof bytes) > 0;
    }

private:
    int listener_ = -1;
    std::string display_;
    std::vector<int> clients_;
};

TEST(BlockedStart, ASignalEndsAStartOnADisplayThatNeverAnswers) {
    for (const auto& sig : kEndingSignals) {
        SilentDisplay silent;
        ASSERT_FALSE(silent.display().empty()) << "no free loopback port for a display";
        std::vector<std::string> env = xtest::sanitizerEnvironment();
        env.push_back("DISPLAY=" + silent.display());
        xtest::Process program({VEXA_PROGRAM, "--window"}, env, {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
        ASSERT_TRUE(silent.takeClient(kStartBound)) << sig.name << ": the program never asked the display";
        // Now it waits for an answer that does not come.
        std::this_thread::sleep_for(200ms);
        ASSERT_TRUE(program.running()) << sig.name << ": " << program.errorOutput();
        ASSERT_NO_FATAL_FAILURE(
            expectEndOnSignal(program, sig.number, std::string("display that never answers, ") + sig.name));
        EXPECT_EQ(sanitizerReportIn(program.errorOutput()), "") << program.errorOutput();
    }
}

TEST_F(FaultTest, ASignalEndsAStartWhoseSoundDeviceDoesNotOpen) {
    // The disk driver's file is a pipe that nobody reads, so opening the
    // device blocks; the first page is shown before it opens.
    const std::string pipe = dir_ + "/blocking-audio";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const auto& sig : kEndingSignals) {
        ASSERT_TRUE(start("disk", {"SDL_DISKAUDIOFILE=" + pipe})) << sig.name << ": " << why_;
        ASSERT_TRUE(reachTune()) << sig.name << ": " << why_;
        std::this_thread::sleep_for(200ms);
        ASSERT_TRUE(stillRunning()) << sig.name << ": " << why_;
        ASSERT_NO_FATAL_FAILURE(
            expectEndOnSignal(*program_, sig.number, std::string("sound device that does not open, ") + sig.name));
        expectCleanEnd();
    }
}

TEST_F(FaultTest, ASignalEndsTheGameWhenTheDisplayStopsAnswering) {
    ASSERT_TRUE(start()) << why_;
    ASSERT_TRUE(reachPagePrompt()) << why_;
    // The X server hangs: the clean way out, which closes the window, waits
    // on it for ever.
    struct Stopped {
        pid_t pid;
        explicit Stopped(pid_t server) : pid(server) { kill(pid, SIGSTOP); }
        ~Stopped() { kill(pid, SIGCONT); }
    };
    {
        const Stopped hung(server_->pid());
        std::this_thread::sleep_for(200ms);
        ASSERT_NO_FATAL_FAILURE(expectEndOnSignal(*program_, SIGTERM, "display that stopped answering, SIGTERM"));
    }
    expectCleanEnd();
}

TEST_F(FaultTest, ASighupIgnoredAtTheStartStaysIgnored) {
    // As nohup starts it: the terminal may close, the game plays on.
    launcher_ = {"bash", "-c", "trap '' HUP && exec \"$0\""};
    ASSERT_TRUE(start()) << why_;
    ASSERT_TRUE(reachPagePrompt()) << why_;
    program_->signal(SIGHUP);
    EXPECT_FALSE(program_->wait(1s)) << "ended by an ignored SIGHUP: " << program_->errorOutput();
    program_->signal(SIGTERM);
    EXPECT_EQ(program_->wait(kStepBound), 128 + SIGTERM) << program_->errorOutput();
    expectCleanEnd();
}

// --- Limits of the machine: a small stack, no thread to spare.

TEST_F(FaultTest, ASmallStackPlaysTheGame) {
    // 512 KB: the large buffers live elsewhere.
    launcher_ = {"bash", "-c", "ulimit -s 512 && exec \"$0\""};
    ASSERT_TRUE(start()) << why_;
    ASSERT_TRUE(reachChoice()) << why_;
    ASSERT_TRUE(press({"Escape"})) << why_;
    ASSERT_TRUE(waitForQuestion()) << why_;
    ASSERT_TRUE(press({"space"})) << why_;
    EXPECT_EQ(program_->wait(kStartBound), 0) << program_->errorOutput();
    expectCleanEnd();
}

TEST(MachineLimits, NoThreadToSpareIsOneLineAndStatusOne) {
    // ulimit -u 1: no process or thread more for this user. Root is exempt
    // from the limit, so as root the program runs as nobody, from a copy it
    // can read.
    char dir[] = "/tmp/vexa-nproc-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::vector<std::string> argv;
    std::string program = VEXA_PROGRAM;
    if (geteuid() == 0) {
        ASSERT_EQ(chmod(dir, 0755), 0);
        program = std::string(dir) + "/vexa";
        std::filesystem::copy_file(VEXA_PROGRAM, program);
        argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    argv.insert(argv.end(), {"bash", "-c", "ulimit -u 1 && exec \"$0\"", program});
    std::vector<std::string> env = xtest::sanitizerEnvironment();
    // The leak check at the end needs a thread of its own.
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    xtest::Process limited(argv, env, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    const auto status = limited.wait(kStepBound);
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(status) << "still running; stderr: " << limited.errorOutput();
    std::cout << "fault test: ulimit -u 1: exit status " << *status << "; stderr: " << limited.errorOutput()
              << std::flush;
    EXPECT_EQ(*status, 1) << limited.errorOutput();
    EXPECT_FALSE(limited.killedBySignal()) << "no abort, no core";
    EXPECT_EQ(limited.errorOutput(), "vexa: cannot start the thread that takes signals: Resource temporarily unavailable\n");
    EXPECT_TRUE(limited.lines().empty());
}

// --- A flood of key events.

TEST_F(FaultTest, FloodOfKeysLeavesTheGameRunningAndAnswering) {
    ASSERT_TRUE(start()) << why_;
    ASSERT_TRUE(reachChoice()) << why_;

    // Letters, digits, keys that give two characters, both confirm keys:
    // moves are made, the 15-key queue overflows, and the dice roll while
    // keys keep coming. No ESC or SPACE, so the game cannot stop.
    const std::vector<std::string> kinds = {"a", "q", "Left", "7", "F5", "Tab", "shift+z", "Up", "Return",
                                            "Home", "x", "Delete", "BackSpace", "F11", "m", "Next"};
    std::vector<std::string> argv = {"xdotool", "key", "--delay", "2"};
    constexpr int kFlood = 600;
    for (int i = 0; i < kFlood; ++i) argv.push_back(kinds[(i * 7 + i / kinds.size()) % kinds.size()]);
    ASSERT_TRUE(server_->focus(window_));
    const auto flooded = Clock::now();
    ASSERT_EQ(xtest::runCommand(argv, {server_->displayVariable()}, 120s), 0);
    std::cout << "fault test: " << kFlood << " key events sent in " << msSince(flooded) << " ms" << std::endl;
    ASSERT_TRUE(program_->running()) << program_->errorOutput();

    // The keys that were taken are used up when the choice stands still:
    // any key left in the queue would toggle or confirm at once.
    const auto deadline = Clock::now() + 120s;
    std::vector<std::uint8_t> last;
    auto steadySince = Clock::now();
    bool settled = false;
    while (Clock::now() < deadline && stillRunning()) {
        std::vector<std::uint8_t> now = readArea(0, 0, 640, 480);
        if (now != last || !markShown()) {
            last = std::move(now);
            steadySince = Clock::now();
        } else if (Clock::now() - steadySince > 3s) {
            settled = true;
            break;
        }
    }
    ASSERT_TRUE(settled) << "the game never came to rest in a choice; " << why_;
    std::cout << "fault test: the game came to rest " << msSince(flooded) << " ms after the flood began"
              << std::endl;
    EXPECT_TRUE(shows(coloursIn(1, 1, 61, 19), bit(2))) << "no piece was placed by the flood's confirm keys";

    // It still answers: ESC asks, SPACE stops, status 0.
    ASSERT_TRUE(press({"Escape"})) << why_;
    ASSERT_TRUE(waitForQuestion()) << why_;
    ASSERT_TRUE(press({"space"})) << why_;
    EXPECT_EQ(program_->wait(kStartBound), 0) << program_->errorOutput();
    expectCleanEnd();
}

// --- No sound device: tunes hold as long as ever, silently.

struct SoundCase {
    const char* name;
    const char* driver;
    std::vector<std::string> environment;
};

void PrintTo(const SoundCase& c, std::ostream* out) { *out << c.name; }

class NoSoundTest : public FaultTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(NoSoundTest, TunesHoldSilentlyAndTheGameEndsNormally) {
    const SoundCase& c = GetParam();
    ASSERT_TRUE(startAndReach(Moment::kTune, c.driver, c.environment)) << why_;
    // The title stands alone while the tune holds the program, though
    // nothing sounds.
    const auto tuneSeen = Clock::now();
    const auto deadline = tuneSeen + kStartBound;
    while (Clock::now() < deadline && stillRunning()) {
        const Colours body = coloursIn(5, 1, 56, 2);
        if (!shows(body, kUnknown) && !blank(body)) break;
    }
    std::cout << "fault test: no sound (" << c.name << "): the intro tune held the page for at least "
              << msSince(tuneSeen) << " ms after it was seen (it holds about 1510 ms)" << std::endl;

    ASSERT_TRUE(reachChoice()) << why_;
    ASSERT_TRUE(press({"Escape"})) << why_;
    ASSERT_TRUE(waitForQuestion()) << why_;
    ASSERT_TRUE(press({"space"})) << why_;
    const auto stopped = Clock::now();
    EXPECT_EQ(program_->wait(kStartBound), 0) << program_->errorOutput();
    // Half a second of the question, then the end tune's hold.
    std::cout << "fault test: no sound (" << c.name << "): ended " << msSince(stopped)
              << " ms after SPACE (about 500 + 1510 ms when the tune holds)" << std::endl;
    expectCleanEnd();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, NoSoundTest,
    ::testing::Values(SoundCase{"DummyDevice", "dummy", {}},
                      SoundCase{"NoSuchDriver", "vexa-no-such-driver", {}},
                      // The disk driver fails to open its file.
                      SoundCase{"DeviceFailsToOpen", "disk", {"SDL_DISKAUDIOFILE=/nonexistent/vexa/audio.raw"}}),
    [](const ::testing::TestParamInfo<SoundCase>& p) { return std::string(p.param.name); });

// --- No display.

TEST(NoDisplay, OneLineOnStderrAndStatusOne) {
    const struct {
        const char* what;
        std::vector<std::string> environment;
    } cases[] = {
        {"DISPLAY not set", {}},
        // A display number nobody serves.
        {"no X server", {"DISPLAY=:" + std::to_string(61000 + getpid() % 4000)}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> env = xtest::sanitizerEnvironment();
        env.insert(env.end(), c.environment.begin(), c.environment.end());
        const auto started = Clock::now();
        xtest::Process program({VEXA_PROGRAM}, env, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
        const auto status = program.wait(kStepBound);
        std::cout << "fault test: no display (" << c.what << "): ended after " << msSince(started) << " ms"
                  << std::endl;
        ASSERT_TRUE(status) << c.what << ": still running";
        EXPECT_EQ(*status, 1) << c.what;
        const std::string errors = program.errorOutput();
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << c.what << ": " << errors;
        EXPECT_EQ(errors.rfind("vexa: ", 0), 0u) << c.what << ": " << errors;
        EXPECT_EQ(sanitizerReportIn(errors), "") << errors;
        EXPECT_TRUE(program.lines().empty()) << c.what;
    }
}

}  // namespace
}  // namespace vexa
