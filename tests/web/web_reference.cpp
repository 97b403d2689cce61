// SPDX-License-Identifier: GPL-2.0-or-later
// Writes what the browser tests compare the page against, taken from the
// headless backend: the two blink states of rules page 1, the freshly drawn
// board, the font and the square geometry, as one JSON file.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "flow/program.h"
#include "platform/console.h"
#include "platform/font.h"
#include "platform/headless/headless_backend.h"
#include "screen/board.h"

namespace {

using vexa::Framebuffer;

std::string base64(const std::uint8_t* data, std::size_t size) {
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < size; i += 3) {
        const std::uint32_t n = (std::uint32_t{data[i]} << 16) |
                                (i + 1 < size ? std::uint32_t{data[i + 1]} << 8 : 0) |
                                (i + 2 < size ? std::uint32_t{data[i + 2]} : 0);
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < size ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < size ? kDigits[n & 63] : '=';
    }
    return out;
}

std::string pixels(const Framebuffer& screen) {
    return base64(screen.data(), static_cast<std::size_t>(Framebuffer::kWidth) * Framebuffer::kHeight);
}

struct StopRecording {};

// The headless backend with a look at the picture each time the program
// waits; stops the program once page 1 has blinked for a while.
class PageRecorder final : public vexa::Backend {
public:
    void attach(vexa::Keyboard& keyboard) override { inner_.attach(keyboard); }
    vexa::PitCycles now() override { return inner_.now(); }
    vexa::PitCycles timeOfDayOrigin() override { return inner_.timeOfDayOrigin(); }
    void present(const Framebuffer& screen) override { inner_.present(screen); }
    vexa::PitCycles nextFrame() override { return inner_.nextFrame(); }
    void waitUntil(vexa::PitCycles deadline, const std::function<bool()>& wakeWhen) override {
        const Framebuffer& shown = inner_.presented();
        if (pictures_.empty() || !samePixels(pictures_.back(), shown)) pictures_.push_back(shown);
        if (inner_.now() > vexa::secondsToCycles(kRecordSeconds)) throw StopRecording{};
        inner_.waitUntil(deadline, wakeWhen);
    }
    void playTones(std::span<const vexa::TonePart> parts) override { inner_.playTones(parts); }
    void silence() override { inner_.silence(); }
    void restoreDisplay() override { inner_.restoreDisplay(); }
    vexa::RandomSource& random() override { return inner_.random(); }

    const std::vector<Framebuffer>& pictures() const { return pictures_; }

private:
    // Past the intro tune and several half-second blinks of the prompt.
    static constexpr double kRecordSeconds = 4.0;

    static bool samePixels(const Framebuffer& a, const Framebuffer& b) {
        for (int y = 0; y < Framebuffer::kHeight; ++y) {
            for (int x = 0; x < Framebuffer::kWidth; ++x) {
                if (a.pixel(x, y) != b.pixel(x, y)) return false;
            }
        }
        return true;
    }

    vexa::HeadlessBackend inner_;
    std::vector<Framebuffer> pictures_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: web_reference OUTPUT.json\n";
        return 2;
    }
    PageRecorder recorder;
    try {
        vexa::Console console(recorder);
        vexa::runProgram(console);
        std::cerr << "the program ended on page 1 without a key\n";
        return 1;
    } catch (const StopRecording&) {
    }
    const std::vector<Framebuffer>& pictures = recorder.pictures();
    if (pictures.size() < 3) {
        std::cerr << "page 1 never blinked\n";
        return 1;
    }
    // The last two pictures are the page with the prompt in each blink colour.
    const Framebuffer& blinkA = pictures[pictures.size() - 2];
    const Framebuffer& blinkB = pictures[pictures.size() - 1];

    vexa::HeadlessConsole board;
    vexa::GameState state{};
    board.console.setGraphicsMode();
    vexa::startGame(board.console, state);

    std::ofstream out(argv[1]);
    out << "{\n\"page1\": [\"" << pixels(blinkA) << "\", \"" << pixels(blinkB) << "\"],\n";
    out << "\"board\": \"" << pixels(board.console.screen()) << "\",\n";
    out << "\"glyphs\": \"" << base64(vexa::kGlyphs8x16.data(), vexa::kGlyphs8x16.size()) << "\",\n";
    out << "\"cellWidth\": " << vexa::kCellWidth << ", \"cellHeight\": " << vexa::kCellHeight << ",\n";
    out << "\"squares\": [";
    for (int s = 1; s <= vexa::kPlaySquares; ++s) {
        const vexa::SquareGeometry& g = vexa::kSquareGeometry[static_cast<std::size_t>(s)];
        out << (s > 1 ? ", " : "") << "{\"originX\": " << g.originX << ", \"originY\": " << g.originY
            << ", \"textRow\": " << g.textRow << ", \"textColumn\": " << g.textColumn << "}";
    }
    out << "]\n}\n";
    out.close();
    if (!out) {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
