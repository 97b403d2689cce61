// SPDX-License-Identifier: GPL-2.0-or-later
// Plays a scripted game on the headless backend and saves the board in the
// middle of it as a PNG: the README's picture, made by the program itself.
// Usage: vexa_board_screenshot OUTPUT.png
#include <cstdio>
#include <exception>
#include <string>

#include "flow/program.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/png_writer.h"
#include "rules/game_state.h"

namespace {

// The picture is taken while this move waits for its choice: past the
// middle, when blocked lines and savings have shown up.
constexpr int kShownMove = 100;

struct PictureTaken {};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    const std::string output = argv[1];

    // A fixed time of day seeds the dice, so every run draws the same game.
    vexa::HeadlessBackend backend{15 * 3600.0 + 42 * 60.0};
    vexa::Console console{backend};
    vexa::GameState state{};

    // ESC at the end of the first rules page goes straight to the game.
    backend.press("\x1b");
    int toggledOnMove = 0;
    backend.setOnIdle([&] {
        if (state.movesLeft == kShownMove) {
            vexa::savePng(output, backend.presented());
            throw PictureTaken{};
        }
        // Each player swaps square and line on every third move, then confirms
        // with his own key: a game that uses both choices and both keys.
        if (state.movesLeft % 3 == 0 && toggledOnMove != state.movesLeft) {
            toggledOnMove = state.movesLeft;
            backend.press(" ");
            return;
        }
        backend.press(state.currentPlayer == 1 ? "\r" : "\t");
    });

    try {
        vexa::runGame(console, state, {});
    } catch (const PictureTaken&) {
        std::printf("%s: move %d, player %d to choose; scores %d (player 1), %d (player 2), %d (bank)\n",
                    output.c_str(), state.movesLeft, state.currentPlayer, state.scores(1), state.scores(2),
                    state.scores(3));
        return 0;
    } catch (const vexa::ProgramExit& exit) {
        std::fprintf(stderr, "the game ended (status %d) before move %d\n", exit.status, kShownMove);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
    }
    return 1;
}
