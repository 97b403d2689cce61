// SPDX-License-Identifier: GPL-2.0-or-later
// Prints how long the desktop program takes from its start to a mapped
// window and to the first picture with something drawn on it (page 1 of the
// rules), as a player would see it in a private Xvfb: full screen and with
// --window, each without and with a window manager. Figures only.
// Usage: vexa_first_frame PROGRAM [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/desktop/xharness.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace vexa::xtest;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 960;

// Read afresh each time: a window manager may still be moving the window,
// and only the part on the screen can be read.
bool somethingDrawn(XServer& server, unsigned long window) {
    const auto place = server.windowGeometry(window);
    if (!place) return false;
    const int x = std::max(0, (*place)[0]);
    const int y = std::max(0, (*place)[1]);
    const int width = std::min(kScreenWidth, (*place)[0] + (*place)[2]) - x;
    const int height = std::min(kScreenHeight, (*place)[1] + (*place)[3]) - y;
    if (width <= 0 || height <= 0) return false;
    const RgbImage image = server.screenshot(x, y, width, height);
    return std::any_of(image.pixels.begin(), image.pixels.end(), [](std::uint32_t p) { return p != 0; });
}

void printFigures(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s min %6.1f ms, median %6.1f ms, max %6.1f ms (%zu runs)\n", what, ms.front(),
                ms[ms.size() / 2], ms.back(), ms.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: vexa_first_frame PROGRAM [RUNS]\n");
        return 2;
    }
    const std::string program = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    // Without a window manager nobody carries out a full-screen request;
    // with one (as on a desktop) it is carried out at once.
    for (const bool windowManager : {false, true}) {
        std::string error;
        // A black root, so only the program's own drawing counts as drawn.
        auto server = XServer::start(kScreenWidth, kScreenHeight, &error, true);
        if (!server || (windowManager && !server->startWindowManager(&error))) {
            std::fprintf(stderr, "vexa_first_frame: %s\n", error.c_str());
            return 1;
        }
        for (const bool window : {false, true}) {
            std::vector<double> mapped;
            std::vector<double> drawn;
            for (int run = 0; run < runs; ++run) {
                const Clock::time_point start = Clock::now();
                std::vector<std::string> environment = sanitizerEnvironment();
                environment.push_back(server->displayVariable());
                const char* audio = std::getenv("SDL_AUDIODRIVER");
                environment.push_back(std::string("SDL_AUDIODRIVER=") + (audio != nullptr ? audio : "dummy"));
                std::vector<std::string> command{program};
                if (window) command.emplace_back("--window");
                Process vexa(command, environment);
                const unsigned long id = server->findWindow("VEXA", vexa);
                if (id == 0) {
                    std::fprintf(stderr, "vexa_first_frame: no window; stderr: %s\n", vexa.errorOutput().c_str());
                    return 1;
                }
                mapped.push_back(msSince(start));
                while (!somethingDrawn(*server, id)) {
                    if (msSince(start) > static_cast<double>(kStartBound.count())) {
                        std::fprintf(stderr, "vexa_first_frame: nothing drawn\n");
                        return 1;
                    }
                }
                drawn.push_back(msSince(start));
                server->closeWindow(id);
                vexa.wait(kStepBound);
            }
            std::printf("%s, %s:\n", window ? "--window" : "full screen",
                        windowManager ? "with a window manager (openbox)" : "without a window manager");
            printFigures("  start to mapped window:", mapped);
            printFigures("  start to first picture (page 1):", drawn);
        }
    }
    return 0;
}
