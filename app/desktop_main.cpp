// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop program: the options, then the game in a window with the
// players they name (two people, or the computer in one seat or both),
// kept as it goes; or a game with someone far away.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/desktop.h"
#include "app/far_away.h"
#include "app/kept.h"
#include "app/players.h"
#include "app/language.h"
#include "app/settings.h"
#include "platform/sdl/stderr_lines.h"
#include "screen/board.h"

int main(int argc, char** argv) {
    using namespace vexa;
    // The words: --lang's language (given before a help or a mistake),
    // else the locale's, else Dutch; the options are read again to say
    // their help or mistake in it.
    CommandLine line = parseCommandLine(argc, argv);
    if (const LanguageChoice spoken = speakLanguage(line.language, std::getenv, shippedCatalogues());
        !spoken.warning.empty()) {
        std::fprintf(stderr, "%s\n", spoken.warning.c_str());
    }
    line = parseCommandLine(argc, argv);
    // Help, version, results and mistakes need no display.
    if (line.mode == LaunchMode::kResults) return app::showResults(stdout);
    if (line.mode != LaunchMode::kPlay) return app::answerCommandLine(line);
    // The board's look: --colour-blind's, else the one kept from before.
    const auto settleLook = [&line] {
        const app::Settings settings = app::settleSettings(
            app::configDirectory(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")), line.colourBlind,
            [](const std::string& warning) { writeErrorLine("vexa: " + warning); });
        useCellLook(settings.colourBlind ? CellLook::kMarked : CellLook::kColours);
    };
    // With someone far away: the inviting side runs the game (the other
    // shows its picture), in this side's look.
    if (line.online || !line.join.empty()) {
        settleLook();
        return app::playFarAway(line);
    }
    // Kept as it goes, and offered again after a closed window or a crash.
    const DesktopOptions window = app::windowFor(line);
    return app::runInWindow(window, [&line, &window, &settleLook](SdlBackend& backend) {
        // Read once the window stands, as the saved game is.
        settleLook();
        // A saved game carried on keeps its own seats: the title names them.
        app::playKeptGame(backend, line, [&](const ComputerOption& played) {
            if (const std::string title = app::windowTitle(played); title != window.title) backend.setTitle(title);
        });
    });
}
