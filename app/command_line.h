// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop program's options (--window, --computer, --level,
// --computer-pause, --help, --version) as one pure function, so their rules
// and texts are tested without a display.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

#include "computer/computer_option.h"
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
    // Whom the computer plays, and how strongly; nobody without --computer.
    ComputerOption computer;
};

inline std::string usageText() {
    return "Usage: vexa [--window] [--computer[=1|2|both]]\n"
           "            [--level=makkelijk|normaal|sterk] [--computer-pause=SECONDS]\n"
           "       vexa --help | --version\n";
}

inline std::string helpText() {
    return usageText() +
           "\n"
           "VEXA, a dice board game for two players at one keyboard, or for one\n"
           "player against the computer.\n"
           "Without options it plays full screen: the rules pages, then one game.\n"
           "\n"
           "Options:\n"
           "  --window         play in a window instead of full screen\n"
           "  --computer       play alone: the computer is player 2 (TAB), you player 1\n"
           "  --computer=1     the computer is player 1 (RETURN), you player 2\n"
           "  --computer=both  the computer plays both players: a game to watch\n"
           "  --level=L        the computer's strength: makkelijk, normaal or sterk\n"
           "                   (the default)\n"
           "  --computer-pause=S  the computer's pause before each of its keys, in\n"
           "                   seconds (default 0.8)\n"
           "  -h, --help       show this help and exit\n"
           "  --version        show the version and exit\n"
           "\n"
           "Keys:\n"
           "  rules pages    any key turns the page, ESC skips to the game\n"
           "  RETURN         player 1 confirms the square and line shown\n"
           "  TAB            player 2 confirms the square and line shown\n"
           "  any other key  swaps the dice between square and line\n"
           "  ESC            asks whether to stop; SPACE then stops the game\n"
           "                 (in the computer's turn the only key that counts)\n"
           "  Alt+Enter      switches between full screen and window\n"
           "\n"
           "See vexa(6) for the rules.\n";
}

inline std::string versionText() {
    return "vexa " + std::string{kProgramVersion} +
           "\n"
           "Licence GPL-2.0-or-later: you may change and share it; there is NO WARRANTY.\n";
}

inline CommandLine mistake(const CommandLine& sofar, const std::string& what) {
    CommandLine result = sofar;
    result.mode = LaunchMode::kError;
    result.message = "vexa: " + what + "\n" + usageText();
    result.exitStatus = 2;
    return result;
}

// Reads the arguments left to right. --help and --version end the reading
// where they stand, like the first argument that is not an option we know;
// after "--" every argument is an operand, and the program takes none.
// Arguments are echoed escaped: one cannot recolour the terminal or split the line.
inline CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine result;
    bool options = true;
    bool computerTuned = false;  // --level or --computer-pause
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] != nullptr ? argv[i] : "";
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--window") {
            result.window = true;
        } else if (options && (arg == "--computer" || arg.starts_with("--computer="))) {
            const std::string_view value = arg == "--computer" ? "2" : arg.substr(11);
            const auto plays = parseComputerPlays(value);
            if (!plays) return mistake(result, "--computer takes 1, 2 or both, not " + quotedArgument(value));
            result.computer.plays = *plays;
        } else if (options && arg.starts_with("--level=")) {
            const std::string_view value = arg.substr(8);
            const auto level = parseComputerLevel(value);
            if (!level) return mistake(result, "--level takes makkelijk, normaal or sterk, not " + quotedArgument(value));
            result.computer.level = *level;
            computerTuned = true;
        } else if (options && arg.starts_with("--computer-pause=")) {
            const std::string value{arg.substr(17)};
            char* end = nullptr;
            const double seconds = value.empty() ? -1 : std::strtod(value.c_str(), &end);
            if (end == nullptr || *end != '\0' || !(seconds >= 0 && seconds <= kLongestComputerPause)) {
                return mistake(result, "--computer-pause takes seconds from 0 to 10, not " + quotedArgument(value));
            }
            result.computer.pause = seconds;
            computerTuned = true;
        } else if (options && (arg == "--help" || arg == "-h")) {
            return {LaunchMode::kHelp, result.window, helpText(), 0, result.computer};
        } else if (options && arg == "--version") {
            return {LaunchMode::kVersion, result.window, versionText(), 0, result.computer};
        } else {
            const std::string what =
                options && !arg.empty() && arg.front() == '-' ? "unknown option" : "unexpected argument";
            return mistake(result, what + " " + quotedArgument(arg));
        }
    }
    if (computerTuned && result.computer.plays == ComputerPlays::kNobody) {
        return mistake(result, "--level and --computer-pause need --computer");
    }
    return result;
}

}  // namespace vexa
