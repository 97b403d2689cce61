// SPDX-License-Identifier: GPL-2.0-or-later
// The real program under the faults a desktop can throw at it, beyond the
// ways out (ways_out_test.cpp): signals while the start is blocked on a
// display that never answers or a sound device that does not open, a
// display that stops answering, SIGHUP ignored at the start, a small stack,
// no thread to spare, a flood of keys. Every run must end as it should,
// with no sanitizer report and nothing left running.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/steps.h"

namespace vexa::e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool stopQuestionShown(const Picture& p) { return p.text(28, 1, 79) == kStopQuestion; }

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

TEST(BlockedStart, ASignalEndsAStartWhoseSoundDeviceDoesNotOpen) {
    VexaSession vexa;
    ASSERT_TRUE(vexa.failure().empty()) << vexa.failure();
    // The disk driver's file is a pipe that nobody reads, so opening the
    // device blocks; the first page is shown before it opens.
    char dir[] = "/tmp/vexa-blocked-sound-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string pipe = std::string(dir) + "/blocking-audio";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const auto& sig : kEndingSignals) {
        ASSERT_TRUE(vexa.start({"SDL_DISKAUDIOFILE=" + pipe})) << sig.name << ": " << vexa.failure();
        ASSERT_TRUE(vexa.waitFor([](const Picture& p) { return p.text(3, 1, static_cast<int>(kTitle.size())) == kTitle; },
                                 kStartBound))
            << sig.name << ": " << vexa.lookError();
        // Now the device's opening has had its time to block.
        std::this_thread::sleep_for(200ms);
        ASSERT_TRUE(vexa.program().running()) << sig.name << ": " << vexa.program().errorOutput();
        ASSERT_NO_FATAL_FAILURE(expectEndOnSignal(vexa.program(), sig.number,
                                                  std::string("sound device that does not open, ") + sig.name));
        expectNothingLeft(vexa);
    }
    std::filesystem::remove_all(dir);
}

TEST(Faults, ASignalEndsTheGameWhenTheDisplayStopsAnswering) {
    VexaSession vexa;
    ASSERT_TRUE(vexa.start()) << vexa.failure();
    ASSERT_TRUE(vexa.waitFor(pageOneShown, kStartBound)) << vexa.lookError();
    // The X server hangs: the clean way out, which closes the window, waits
    // on it for ever.
    struct Stopped {
        pid_t pid;
        explicit Stopped(pid_t server) : pid(server) { kill(pid, SIGSTOP); }
        ~Stopped() { kill(pid, SIGCONT); }
    };
    {
        const Stopped hung(vexa.server().pid());
        std::this_thread::sleep_for(200ms);
        ASSERT_NO_FATAL_FAILURE(expectEndOnSignal(vexa.program(), SIGTERM, "display that stopped answering, SIGTERM"));
    }
    expectNothingLeft(vexa);
}

TEST(Faults, ASighupIgnoredAtTheStartStaysIgnored) {
    VexaSession vexa;
    // As nohup starts it: the terminal may close, the game plays on.
    vexa.setLauncher({"bash", "-c", "trap '' HUP && exec \"$0\""});
    ASSERT_TRUE(vexa.start()) << vexa.failure();
    ASSERT_TRUE(vexa.waitFor(pageOneShown, kStartBound)) << vexa.lookError();
    vexa.program().signal(SIGHUP);
    EXPECT_FALSE(vexa.program().wait(1s)) << "ended by an ignored SIGHUP: " << vexa.program().errorOutput();
    vexa.program().signal(SIGTERM);
    EXPECT_EQ(vexa.program().wait(kStepBound), 128 + SIGTERM) << vexa.program().errorOutput();
    expectNothingLeft(vexa);
}

// --- Limits of the machine: a small stack, no thread to spare.

TEST(Faults, ASmallStackPlaysTheGame) {
    VexaSession vexa;
    // 512 KB: the large buffers live elsewhere.
    vexa.setLauncher({"bash", "-c", "ulimit -s 512 && exec \"$0\""});
    ASSERT_TRUE(vexa.start()) << vexa.failure();
    goToFirstChoice(vexa);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(vexa.press({"Escape"}));
    ASSERT_TRUE(vexa.waitFor(stopQuestionShown)) << "no stop question";
    ASSERT_TRUE(vexa.press({"space"}));
    EXPECT_EQ(vexa.program().wait(kStartBound), 0) << vexa.program().errorOutput();
    expectNothingLeft(vexa);
}

TEST(Faults, NoThreadToSpareIsOneLineAndStatusOne) {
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
    env.push_back("LANG=en_US.UTF-8");
    xtest::Process limited(argv, env, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "LANGUAGE", "LC_ALL", "LC_MESSAGES"});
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

bool anyCellGreen(const Picture& p) {
    for (int square = 1; square <= 6; ++square) {
        for (int row = 1; row <= 6; ++row) {
            for (int column = 1; column <= 6; ++column) {
                if (cellInterior(p, square, row, column) == kGreen) return true;
            }
        }
    }
    return false;
}

TEST(Faults, FloodOfKeysLeavesTheGameRunningAndAnswering) {
    VexaSession vexa;
    ASSERT_TRUE(vexa.start()) << vexa.failure();
    goToFirstChoice(vexa);
    if (HasFatalFailure()) return;

    // Letters, digits, keys that give two characters, both confirm keys:
    // moves are made, the 15-key queue overflows, and the dice roll while
    // keys keep coming. No ESC or SPACE, so the game cannot stop.
    const std::vector<std::string> kinds = {"a", "q", "Left", "7", "F5", "Tab", "shift+z", "Up", "Return",
                                            "Home", "x", "Delete", "BackSpace", "F11", "m", "Next"};
    std::vector<std::string> argv = {"xdotool", "key", "--delay", "2"};
    constexpr int kFlood = 600;
    for (int i = 0; i < kFlood; ++i) argv.push_back(kinds[(i * 7 + i / kinds.size()) % kinds.size()]);
    ASSERT_TRUE(vexa.server().focus(vexa.window()));
    const auto flooded = Clock::now();
    ASSERT_EQ(xtest::runCommand(argv, {vexa.server().displayVariable()}, 120s), 0);
    std::cout << "fault test: " << kFlood << " key events sent in " << msSince(flooded) << " ms" << std::endl;
    ASSERT_TRUE(vexa.program().running()) << vexa.program().errorOutput();

    // The keys that were taken are used up when the choice stands still:
    // any key left in the queue would toggle or confirm at once.
    Picture last;
    auto steadySince = Clock::now();
    const auto settled = vexa.waitFor(
        [&](const Picture& p) {
            if (p != last || shownMarks(p).size() != 1) {
                last = p;
                steadySince = Clock::now();
                return false;
            }
            return Clock::now() - steadySince > 3s;
        },
        120s);
    ASSERT_TRUE(settled) << "the game never came to rest in a choice; " << vexa.lookError();
    std::cout << "fault test: the game came to rest " << msSince(flooded) << " ms after the flood began"
              << std::endl;
    EXPECT_TRUE(anyCellGreen(*settled)) << "no piece was placed by the flood's confirm keys";

    // It still answers: ESC asks, SPACE stops, status 0.
    ASSERT_TRUE(vexa.press({"Escape"}));
    ASSERT_TRUE(vexa.waitFor(stopQuestionShown)) << "no stop question";
    ASSERT_TRUE(vexa.press({"space"}));
    EXPECT_EQ(vexa.program().wait(kStartBound), 0) << vexa.program().errorOutput();
    expectNothingLeft(vexa);
}

}  // namespace
}  // namespace vexa::e2e
