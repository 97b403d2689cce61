// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop program's options (--window, --help, --version) as one pure
// function, so their rules and texts are tested without a display.
#pragma once

#include <string>
#include <string_view>

#include "platform/quoted.h"

namespace vexa {

// project() in CMakeLists.txt gives it, as the package's and the manual
// page's.
inline constexpr std::string_view kProgramVersion = VEXA_VERSION;

enum class LaunchMode { kPlay, kHelp, kVersion, kError };

struct CommandLine {
    LaunchMode mode = LaunchMode::kPlay;
    // Start in a window instead of full screen.
    bool window = false;
    // What to print before exiting: stdout for help and version, stderr for an error.
    std::string message;
    // The exit status for every mode but kPlay.
    int exitStatus = 0;
};

inline std::string usageText() {
    return "Usage: vexa [--window]\n"
           "       vexa --help | --version\n";
}

inline std::string helpText() {
    return usageText() +
           "\n"
           "VEXA, a dice board game for two players at one keyboard.\n"
           "Without options it plays full screen: the rules pages, then one game.\n"
           "\n"
           "Options:\n"
           "  --window       play in a window instead of full screen\n"
           "  -h, --help     show this help and exit\n"
           "  --version      show the version and exit\n"
           "\n"
           "Keys:\n"
           "  rules pages    any key turns the page, ESC skips to the game\n"
           "  RETURN         player 1 confirms the square and line shown\n"
           "  TAB            player 2 confirms the square and line shown\n"
           "  any other key  swaps the dice between square and line\n"
           "  ESC            asks whether to stop; SPACE then stops the game\n"
           "  Alt+Enter      switches between full screen and window\n"
           "\n"
           "See vexa(6) for the rules.\n";
}

inline std::string versionText() {
    return "vexa " + std::string{kProgramVersion} +
           "\n"
           "Licence GPL-2.0-or-later: you may change and share it; there is NO WARRANTY.\n";
}

// Reads the arguments left to right. --help and --version end the reading
// where they stand, like the first argument that is not an option we know;
// after "--" every argument is an operand, and the program takes none.
inline CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine result;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] != nullptr ? argv[i] : "";
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--window") {
            result.window = true;
        } else if (options && (arg == "--help" || arg == "-h")) {
            return {LaunchMode::kHelp, result.window, helpText(), 0};
        } else if (options && arg == "--version") {
            return {LaunchMode::kVersion, result.window, versionText(), 0};
        } else {
            // Echoed escaped: the argument cannot recolour the terminal or split the line.
            const std::string what =
                options && !arg.empty() && arg.front() == '-' ? "unknown option" : "unexpected argument";
            return {LaunchMode::kError, result.window, "vexa: " + what + " " + quotedArgument(arg) + "\n" + usageText(),
                    2};
        }
    }
    return result;
}

}  // namespace vexa
