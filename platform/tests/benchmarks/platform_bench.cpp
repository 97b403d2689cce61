// SPDX-License-Identifier: GPL-2.0-or-later
// Prints what the console's main operations cost on the headless backend, so
// slow paths show up as figures (never as test failures).
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/headless/headless_backend.h"
#include "platform/music.h"

using namespace vexa;

namespace {

template <typename F>
void measure(const char* what, int rounds, F&& body) {
    body();  // warm up
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) body();
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-48s %12.0f ns\n", what, ns / rounds);
}

}  // namespace

int main() {
    Framebuffer fb;
    measure("printText: a full 80 x 30 screen of text", 200, [&] {
        fb.locate(1, 1);
        for (int r = 0; r < 29; ++r) fb.printText(std::string(80, 'x'), false);
    });
    measure("printText: one dice line (\" 3  -  5 \")", 100000, [&] {
        fb.locate(26, 1);
        fb.printText(" 3  -  5 ", false);
    });
    measure("lineEnd with scroll", 2000, [&] {
        fb.locate(29, 1);
        fb.lineEnd();
    });
    measure("drawLine: the 14 grid lines of one square", 20000, [&] {
        for (int i = 0; i <= 6; ++i) {
            fb.drawLine(10 + i * 16.5, 15, 10 + i * 16.5, 111, 15);
            fb.drawLine(10, 15 + i * 16, 109, 15 + i * 16, 15);
        }
    });
    measure("floodFill: one board cell", 20000, [&] { fb.floodFill(18, 23, 2, 15); });
    Framebuffer empty;
    measure("floodFill: the whole screen", 200, [&] { empty.floodFill(320, 240, 1, 15); });

    MusicState state;
    measure("scheduleMusic: the 17-note end tune", 20000, [&] {
        MusicState s = state;
        (void)scheduleMusic("l21o3cdefgfedc<bagfgab>c", s, 0, {});
    });

    HeadlessConsole h;
    measure("headless: one second of rolling dice (60 frames)", 200, [&] {
        for (int f = 0; f < 60; ++f) {
            h.console.locate(26, 1);
            h.console.printNumber(f % 6 + 1, false);
            h.console.printText(" - ", false);
            h.console.printNumber((f + 3) % 6 + 1, true);
            h.console.waitFrame();
        }
    });
    measure("headless: present after a full-screen change", 500, [&] {
        h.console.clearScreen();
        h.console.waitFrame();
    });
    measure("headless: 15 keys pressed and read", 20000, [&] {
        for (int i = 0; i < 15; ++i) h.backend.press("a");
        for (int i = 0; i < 15; ++i) (void)h.console.pollKey();
    });
    std::printf("sizeof(Framebuffer) = %zu bytes, sizeof(HeadlessConsole) = %zu bytes\n", sizeof(Framebuffer),
                sizeof(HeadlessConsole));
    return 0;
}
