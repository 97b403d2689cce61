// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop program: the options, then the game in a window with the
// players they name (two people, or the computer in one seat or both),
// kept as it goes.
#include <cstdio>
#include <cstdlib>

#include "app/desktop.h"
#include "app/kept.h"
#include "app/language.h"

int main(int argc, char** argv) {
    using namespace vexa;
    // Help, version, results and mistakes need no display.
    const CommandLine line = parseCommandLine(argc, argv);
    if (line.mode == LaunchMode::kResults) return app::showResults(stdout);
    if (line.mode != LaunchMode::kPlay) return app::answerCommandLine(line);
    // The game's words: --lang's language, else the locale's, else Dutch.
    if (const LanguageChoice spoken = speakLanguage(line.language, std::getenv, shippedCatalogues());
        !spoken.warning.empty()) {
        std::fprintf(stderr, "%s\n", spoken.warning.c_str());
    }
    // Kept as it goes, and offered again after a closed window or a crash.
    return app::runInWindow(app::windowFor(line), [&line](Backend& backend) { app::playKeptGame(backend, line); });
}
