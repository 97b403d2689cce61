// SPDX-License-Identifier: GPL-2.0-or-later
// Writes what the browser tests compare the page against, taken from the
// headless backend: the two blink states of rules page 1, the freshly drawn
// board, the font and the square geometry, a saved game with blocked lines
// and its board in both looks, as one JSON file; and the keys
// with Shift, Ctrl and Alt that the desktop's keymap test reads, with the
// codes a PC gives for them.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "flow/carry_on.h"
#include "flow/program.h"
#include "platform/console.h"
#include "platform/font.h"
#include "platform/headless/headless_backend.h"
#include "platform/tests/pc_key_cases.h"
#include "saves/save_format.h"
#include "screen/board.h"
#include "tests/support/blocked_game.h"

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

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string keyCases() {
    std::string out = "[";
    for (const vexa::PcKeyCase& c : vexa::kPcKeyCases) {
        out += out.size() > 1 ? ",\n  " : "\n  ";
        out += "{\"code\": " + quoted(c.code) + ", \"key\": " + quoted(c.key) +
               ", \"shiftKey\": " + (c.shift ? "true" : "false") + ", \"ctrlKey\": " + (c.ctrl ? "true" : "false") +
               ", \"altKey\": " + (c.alt ? "true" : "false") + ", \"bytes\": [";
        if (!c.gives.none()) {
            out += std::to_string(c.gives.character);
            if (c.gives.extended()) out += ", " + std::to_string(c.gives.scan);
        }
        out += "]}";
    }
    return out + "]";
}

std::string pixels(const Framebuffer& screen) {
    return base64(screen.data(), static_cast<std::size_t>(Framebuffer::kWidth) * Framebuffer::kHeight);
}

// The board of `game` carried on, in `look`.
std::string carriedOnBoard(const vexa::saves::SavedGame& game, vexa::CellLook look) {
    vexa::useCellLook(look);
    vexa::HeadlessConsole carried;
    vexa::GameState state = game.state;
    vexa::continueGame(carried.console, state);
    vexa::useCellLook(vexa::CellLook::kColours);
    return pixels(carried.console.screen());
}

std::string hex(std::span<const std::uint8_t> bytes) {
    static const char* kDigits = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}

// A game of two people one move before its end, as the page keeps it (hex
// digits): moves of made-up dice, every other one swapped.
std::string nearEndSave() {
    vexa::saves::SavedGame game;
    std::uint32_t seed = 2026;
    const auto die = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::uint8_t>(1 + (seed >> 16) % 6);
    };
    game.moveCount = vexa::saves::kGameMoves - 1;
    for (int i = 0; i < game.moveCount; ++i) {
        const std::uint8_t first = die();
        const std::uint8_t second = die();
        game.moves[static_cast<std::size_t>(i)] = {first, second, first != second && i % 2 == 1};
    }
    game.state = vexa::saves::replayMoves(std::span(game.moves.data(), static_cast<std::size_t>(game.moveCount)));
    vexa::saves::EncodedSave encoded;
    vexa::saves::encodeSave(game, encoded);
    return hex(encoded.view());
}

// Past the intro tune and several half-second blinks of the prompt.
constexpr double kRecordSeconds = 4.0;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: web_reference OUTPUT.json\n";
        return 2;
    }
    // Page 1 with every picture kept, until it has blinked for a while.
    auto recorder = std::make_unique<vexa::HeadlessBackend>();
    recorder->keepPictures();
    recorder->setTimeLimit(vexa::secondsToCycles(kRecordSeconds));
    try {
        vexa::Console console(*recorder);
        vexa::runProgram(console);
        std::cerr << "the program ended on page 1 without a key\n";
        return 1;
    } catch (const vexa::TimeLimitReached&) {
    }
    const auto& kept = recorder->keptPictures();
    if (kept.size() < 3) {
        std::cerr << "page 1 never blinked\n";
        return 1;
    }
    // The last two pictures are the page with the prompt in each blink colour.
    const Framebuffer& blinkA = kept[kept.size() - 2].picture;
    const Framebuffer& blinkB = kept[kept.size() - 1].picture;

    vexa::HeadlessConsole board;
    vexa::GameState state{};
    board.console.setGraphicsMode();
    vexa::startGame(board.console, state);

    std::ofstream out(argv[1]);
    out << "{\n\"page1\": [\"" << pixels(blinkA) << "\", \"" << pixels(blinkB) << "\"],\n";
    out << "\"board\": \"" << pixels(board.console.screen()) << "\",\n";
    out << "\"glyphs\": \"" << base64(vexa::kGlyphs8x16.data(), vexa::kGlyphs8x16.size()) << "\",\n";
    out << "\"cellWidth\": " << vexa::kCellWidth << ", \"cellHeight\": " << vexa::kCellHeight << ",\n";
    // The play squares, then the savings squares (7: player 2's, 8: player 1's).
    out << "\"squares\": [";
    for (int s = 1; s <= vexa::kSquares; ++s) {
        const vexa::SquareGeometry& g = vexa::kSquareGeometry[static_cast<std::size_t>(s)];
        out << (s > 1 ? ", " : "") << "{\"originX\": " << g.originX << ", \"originY\": " << g.originY
            << ", \"textRow\": " << g.textRow << ", \"textColumn\": " << g.textColumn << "}";
    }
    const vexa::saves::SavedGame blocked = vexa::testing::gameWithBlockedLines();
    vexa::saves::EncodedSave save;
    vexa::saves::encodeSave(blocked, save);
    out << "],\n\"blockedGame\": {\"save\": \"" << hex(save.view()) << "\", \"colours\": \""
        << carriedOnBoard(blocked, vexa::CellLook::kColours) << "\", \"marked\": \""
        << carriedOnBoard(blocked, vexa::CellLook::kMarked) << "\"}";
    out << ",\n\"nearEndSave\": \"" << nearEndSave() << "\",\n";
    out << "\"keyCases\": " << keyCases() << "\n}\n";
    out.close();
    if (!out) {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
