// SPDX-License-Identifier: GPL-2.0-or-later
// Prints how long the desktop program takes from its start to its first
// picture (page 1 of the rules) beside a minimal SDL2 program's, in a
// private Xvfb: full screen and with --window, each without and with a
// window manager. Measured from outside with X Damage: every area drawn in
// the program's window is reported with the server's time and read back at
// once, so a black window before the picture shows as such. Figures only.
// Usage: vexa_first_frame [--runs N] [--minimal PROGRAM] PROGRAM...
//   each PROGRAM a build of the desktop program (one before a change, one
//   after it), taking turns with each other and the minimal program
//   (default: the one built beside this); N runs each (default 7).
#include <signal.h>

#include <algorithm>
#include <optional>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/tests/x_checks.h"
#include "tests/desktop/xharness.h"

namespace {

using namespace vexa::xtest;
using namespace std::chrono_literals;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 960;

struct Figures {
    std::vector<double> picture;
    std::vector<double> whole;  // the first picture over the whole window as it stays
    int blackFirst = 0;  // runs whose window was black before the picture
    int failed = 0;      // runs without a window or a picture
};

// One start of `command` whose window is titled `title`; what it showed first.
void measureRun(XServer& server, const std::vector<std::string>& command, const std::string& title,
                Figures& figures) {
    DrawingLog log(server.display(), 400);
    if (!log.ok()) {
        std::fprintf(stderr, "vexa_first_frame: no X Damage on %s\n", server.display().c_str());
        ++figures.failed;
        return;
    }
    std::vector<std::string> environment = sanitizerEnvironment();
    environment.push_back(server.displayVariable());
    const char* audio = std::getenv("SDL_AUDIODRIVER");
    environment.push_back(std::string("SDL_AUDIODRIVER=") + (audio != nullptr ? audio : "dummy"));
    const long long start = log.serverNow();
    Process program(command, environment, {"WAYLAND_DISPLAY"});
    std::vector<unsigned long> windows{server.findWindow(title, program)};
    if (windows.back() == 0) {
        std::fprintf(stderr, "vexa_first_frame: %s: no window; stderr: %s\n", command.front().c_str(),
                     program.errorOutput().c_str());
        ++figures.failed;
        return;
    }
    // Until the picture has been there a while.
    FirstPicture first;
    std::optional<std::vector<int>> place;
    int still = 0;
    const auto deadline = std::chrono::steady_clock::now() + kStartBound;
    while (std::chrono::steady_clock::now() < deadline && still < 10) {
        std::this_thread::sleep_for(30ms);
        if (!server.windowMapped(windows.back())) {
            // Made anew (SDL does for a renderer that needs OpenGL).
            const unsigned long again = server.findWindow(title, program, kStepBound);
            if (again == 0) break;
            windows.push_back(again);
        }
        first = firstPicture(log.drawings(), windows, start);
        place = server.windowGeometry(windows.back());
        still = first.pictureMs ? still + 1 : 0;
    }
    server.closeWindow(windows.back());
    if (!program.wait(kStepBound)) program.signal(SIGKILL);
    if (!log.recordedFromTheStart(windows.front())) {
        std::fprintf(stderr, "vexa_first_frame: %s: the window's record began too late (left out)\n",
                     command.front().c_str());
        ++figures.failed;
        return;
    }
    if (!first.pictureMs) {
        std::fprintf(stderr, "vexa_first_frame: %s: nothing drawn\n", command.front().c_str());
        ++figures.failed;
        return;
    }
    figures.picture.push_back(*first.pictureMs);
    // A window manager may show a window first at another size: when the
    // picture first covered the window as it stayed (its part on the screen).
    if (place) {
        const int width = std::min((*place)[2], kScreenWidth - std::max(0, (*place)[0]));
        const int height = std::min((*place)[3], kScreenHeight - std::max(0, (*place)[1]));
        for (const Drawing& drawing : log.drawings()) {
            if (drawing.window != windows.back() || !drawing.read() || !drawing.lit()) continue;
            if (drawing.width >= width && drawing.height >= height) {
                figures.whole.push_back(static_cast<double>(drawing.serverMs - start));
                break;
            }
        }
    }
    if (first.blackBefore > 0) ++figures.blackFirst;
}

std::string spread(std::vector<double> ms) {
    if (ms.empty()) return "none";
    std::sort(ms.begin(), ms.end());
    char text[96];
    std::snprintf(text, sizeof text, "%3.0f ms (%3.0f to %3.0f)", ms[ms.size() / 2], ms.front(), ms.back());
    return text;
}

void print(const std::string& who, const Figures& figures, int runs) {
    std::printf("  %-13s first picture %s, over the whole window %s, black first in %d of %d runs", who.c_str(),
                spread(figures.picture).c_str(), spread(figures.whole).c_str(), figures.blackFirst, runs);
    if (figures.failed > 0) std::printf(", %d without a picture", figures.failed);
    std::printf("\n");
}

std::string baseName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

}  // namespace

int main(int argc, char** argv) {
    int runs = 7;
    std::string minimal = VEXA_MINIMAL_WINDOW;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--minimal" && i + 1 < argc) {
            minimal = argv[++i];
        } else {
            programs.push_back(arg);
        }
    }
    if (programs.empty()) {
        std::fprintf(stderr, "usage: vexa_first_frame [--runs N] [--minimal PROGRAM] PROGRAM...\n");
        return 2;
    }
    std::printf("start to first picture: median (least to most) of %d runs, from X Damage on the window; first "
                "picture: the first drawing in it not all black; over the whole window: the first that covers it "
                "at the size it stays\n", runs);
    // Without a window manager nobody carries out a full-screen request;
    // with one (as on a desktop) it is carried out at once.
    for (const bool windowManager : {false, true}) {
        std::string error;
        auto server = XServer::start(kScreenWidth, kScreenHeight, &error, true);
        if (!server || (windowManager && !server->startWindowManager(&error))) {
            std::fprintf(stderr, "vexa_first_frame: %s\n", error.c_str());
            return 1;
        }
        for (const bool window : {false, true}) {
            struct Entry {
                std::string label;
                std::vector<std::string> command;
                std::string title;
                Figures figures;
            };
            std::vector<Entry> entries;
            for (const std::string& program : programs) entries.push_back({baseName(program), {program}, "VEXA", {}});
            entries.push_back({"minimal SDL2", {minimal}, "minimal", {}});
            for (Entry& entry : entries) {
                if (window) entry.command.emplace_back("--window");
            }
            // The desktop program's window on this screen is twice the
            // picture's size: the minimal program at that size too.
            if (window) entries.push_back({"minimal SDL2 at 1280 x 960", {minimal, "--window=2"}, "minimal", {}});
            // Taking turns, so that all meet the same load.
            for (int run = 0; run < runs; ++run) {
                for (Entry& entry : entries) measureRun(*server, entry.command, entry.title, entry.figures);
            }
            std::printf("%s, %s:\n", window ? "--window" : "full screen",
                        windowManager ? "with a window manager (openbox)" : "without a window manager");
            for (const Entry& entry : entries) print(entry.label, entry.figures, runs);
        }
    }
    return 0;
}
