// SPDX-License-Identifier: GPL-2.0-or-later
// Prints what the console's main operations cost on the headless backend, so
// slow paths show up as figures (never as test failures).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/music.h"
#include "platform/sdl/tone_synth.h"

using namespace vexa;

namespace {

// The figure is the mean over `rounds`, which must be above zero. The untimed first call means
// `body` runs `rounds` + 1 times, so whatever it changes outside itself carries into the timed
// calls.
template <typename F>
void measure(const char* what, int rounds, F&& body) {
    body();  // warm up
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) body();
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-56s %12.0f ns\n", what, ns / rounds);
}

// Keeps the parts of a tune.
class PartList final : public TonePartSink {
public:
    void take(const TonePart& part) override { parts.push_back(part); }
    std::vector<TonePart> parts;
};

// Counts the parts of a tune and keeps nothing, as the console's batches do.
class PartCount final : public TonePartSink {
public:
    void take(const TonePart&) override { ++count; }
    std::size_t count = 0;
};

// Renders `music` at 48 kHz in 512-sample blocks, as the audio callback
// does, and prints how many samples a second the generator makes.
void measureSynth(const char* what, std::string_view music) {
    constexpr int kRate = 48000;
    MusicState state;
    PartList tune;
    (void)scheduleMusic(music, state, 0, {}, tune);
    // Needs a tune with at least one part, since back() on an empty vector is undefined. The parts
    // come in time order from 0, so the end of the last one is the tune's length.
    const PitCycles length = tune.parts.back().start + tune.parts.back().length;
    // Multiplying before dividing keeps the fraction of a second: kPitHz cycles give 48000
    // samples.
    const auto samples = static_cast<std::size_t>(length * kRate / kPitHz);
    std::vector<float> block(512);
    const int rounds = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        // A new synth each round starts at sample 0 with no peaks remembered, so the time includes
        // building it and working out each pitch's peak.
        ToneSynth synth(kRate);
        synth.add(tune.parts);
        // The last block is rendered whole, though only `samples` are counted: 1000 samples take
        // two blocks, 1024 rendered.
        for (std::size_t done = 0; done < samples; done += block.size()) synth.render(block);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = static_cast<double>(samples) * rounds / seconds;
    std::printf("%-56s %9.2f M samples/s (%.0f x real time)\n", what, rate / 1e6, rate / kRate);
}

}  // namespace

int main() {
    // The text, line and cell measurements share this screen, so each starts on what the one
    // before left.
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
        // Seven steps of two lines each; the last pair falls at x = 10 + 6 * 16.5 = 109 and y = 15
        // + 6 * 16 = 111, closing the square.
        for (int i = 0; i <= 6; ++i) {
            fb.drawLine(10 + i * 16.5, 15, 10 + i * 16.5, 111, 15);
            fb.drawLine(10, 15 + i * 16, 109, 15 + i * 16, 15);
        }
    });
    // Must follow the grid measurement: its colour 15 lines bound the cell around (18, 23), from
    // 10 to 26.5 across and 15 to 31 down.
    measure("floodFill: one board cell", 20000, [&] { fb.floodFill(18, 23, 2, 15); });
    // A separate screen, because the grid lines in `fb` would stop the fill.
    Framebuffer empty;
    measure("floodFill: the whole screen", 200, [&] { empty.floodFill(320, 240, 1, 15); });

    MusicState state;
    measure("scheduleMusic: the 17-note end tune", 20000, [&] {
        // A fresh copy each round, so no round starts from what an earlier one left.
        MusicState s = state;
        PartCount parts;
        (void)scheduleMusic("l21o3cdefgfedc<bagfgab>c", s, 0, {}, parts);
    });

    measureSynth("tone generator: the end tune (o3, o2)", "l21o3cdefgfedc<bagfgab>c");
    measureSynth("tone generator: the page cue (o4 d, 1175 Hz)", "o4l12dddddddd");
    measureSynth("tone generator: lowest notes (o0, up to 154 harmonics)", "o0l8cdefgab");
    measureSynth("tone generator: highest notes (o6, 1-2 harmonics)", "o6l8cdefgab");

    HeadlessConsole h;
    measure("headless: one second of rolling dice (60 frames)", 200, [&] {
        // The clock is virtual, so waitFrame() does not really sleep. The numbers change every
        // frame (1 and 4, then 2 and 5), which gives each wait something to present.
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
        // Fifteen is all the key queue holds; reading them all back leaves room for the next
        // round.
        for (int i = 0; i < 15; ++i) h.backend.press("a");
        for (int i = 0; i < 15; ++i) (void)h.console.pollKey();
    });
    std::printf("sizeof(Framebuffer) = %zu bytes, sizeof(HeadlessConsole) = %zu bytes, sizeof(ToneSynth) = %zu bytes\n",
                sizeof(Framebuffer), sizeof(HeadlessConsole), sizeof(ToneSynth));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, and it is the peak over all the measurements above.
    std::printf("peak resident memory of this run: %.1f MB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
