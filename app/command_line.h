// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop program's options (--window, --new, --integer-scale, --computer, --level,
// --computer-pause, --lang, --results, --help, --version) as one pure function, so their rules
// and texts are tested without a display.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "computer/computer_option.h"
#include "platform/quoted.h"
#include "words/words.h"

namespace vexa {

// project() in CMakeLists.txt gives it, as the package's and the manual
// page's.
inline constexpr std::string_view kProgramVersion = VEXA_VERSION;

enum class LaunchMode { kPlay, kHelp, kVersion, kResults, kError };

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
    // --new: a new game without asking about the one left unfinished.
    bool newGame = false;
    // The picture at whole multiples only, black bars around.
    bool integerScale = false;
    // The language asked for with --lang; empty: the locale's.
    std::string language;
};

// Dutch, then every language a catalogue was built for.
inline std::string languageChoices(const std::string& between) {
    std::string list{kDutch};
    for (const Catalogue& catalogue : shippedCatalogues()) list += between + std::string{catalogue.language};
    return list;
}

inline std::string usageText() {
    return "Usage: vexa [--window] [--new] [--integer-scale] [--computer[=1|2|both]]\n"
           "            [--level=makkelijk|normaal|sterk] [--computer-pause=SECONDS]\n"
           "            [--lang=" + languageChoices("|") + "]\n"
           "       vexa --results | --help | --version\n";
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
           "  --integer-scale  the picture at whole multiples only (it fills the\n"
           "                   screen or window at 4:3 otherwise)\n"
           "  --computer       play alone: the computer is player 2 (TAB), you player 1\n"
           "  --computer=1     the computer is player 1 (RETURN), you player 2\n"
           "  --computer=both  the computer plays both players: a game to watch\n"
           "  --level=L        the computer's strength: makkelijk, normaal or sterk\n"
           "                   (the default)\n"
           "  --computer-pause=S\n"
           "                   the computer's pause before each of its keys, in\n"
           "                   seconds from 0 to 10 (default 0.8)\n"
           "  (--level and --computer-pause also take their value as the next\n"
           "  argument: --level sterk)\n"
           "  --new            a new game, without offering to carry on the game left\n"
           "                   unfinished (its first move replaces that one's save)\n"
           "  --lang=L         the language of the game's texts: " + languageChoices(", ") + "\n"
           "                   (the default: the locale's, else nl, Dutch)\n"
           "  --results        show the finished games and exit\n"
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
           "A game in progress is saved after every move in $XDG_STATE_HOME/vexa\n"
           "(~/.local/state/vexa); the next start offers to carry it on.\n"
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

// A pause in plain decimal seconds ("0.8", "2", ".5"), within the range;
// nothing else: no sign, space, exponent or hexadecimal.
inline std::optional<double> parseComputerPause(std::string_view text) {
    const std::size_t point = text.find('.');
    const bool plain = text.find_first_not_of("0123456789.") == std::string_view::npos &&
                       text.find('.', point == std::string_view::npos ? text.size() : point + 1) == std::string_view::npos &&
                       text.find_first_of("0123456789") != std::string_view::npos;
    if (!plain) return std::nullopt;
    double seconds = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (!(seconds >= 0 && seconds <= kLongestComputerPause)) return std::nullopt;
    return seconds;
}

// Reads the arguments left to right. --help and --version end the reading
// where they stand, like the first argument that is not an option we know;
// after "--" every argument is an operand, and the program takes none.
// An option that needs a value takes it after "=" or as the next argument
// (--level sterk); --computer, whose value may be left out, only after "=".
// Arguments are echoed escaped: one cannot recolour the terminal or split the line.
inline CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine result;
    bool options = true;
    bool computerTuned = false;  // --level or --computer-pause
    const auto argument = [&](int i) -> std::string_view { return argv[i] != nullptr ? argv[i] : ""; };
    // Help, version and results end the reading with what was read so far.
    const auto ending = [&result](LaunchMode mode, std::string message) {
        CommandLine ended = result;
        ended.mode = mode;
        ended.message = std::move(message);
        return ended;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argument(i);
        // The value of an option that needs one: after "=" or in the next
        // argument. Null when `name` is not this argument's option.
        std::optional<std::string_view> value;
        const auto takes = [&](std::string_view name) {
            if (!options || !arg.starts_with(name)) return false;
            if (arg.size() > name.size() && arg[name.size()] == '=') {
                value = arg.substr(name.size() + 1);
                return true;
            }
            if (arg.size() != name.size()) return false;
            if (i + 1 < argc) value = argument(++i);
            return true;
        };
        if (options && arg == "--") {
            options = false;
        } else if (options && arg == "--window") {
            result.window = true;
        } else if (options && arg == "--new") {
            result.newGame = true;
        } else if (options && arg == "--integer-scale") {
            result.integerScale = true;
        } else if (options && (arg == "--computer" || arg.starts_with("--computer="))) {
            const std::string_view text = arg == "--computer" ? "2" : arg.substr(11);
            const auto plays = parseComputerPlays(text);
            if (!plays) return mistake(result, "--computer takes 1, 2 or both, not " + quotedArgument(text));
            result.computer.plays = *plays;
            // "--computer 1": the value is optional, so it must be joined.
            if (arg == "--computer" && i + 1 < argc && parseComputerPlays(argument(i + 1))) {
                return mistake(result, "--computer takes its value after '=': --computer=" + std::string(argument(i + 1)));
            }
        } else if (takes("--level")) {
            if (!value) return mistake(result, "--level needs a value: makkelijk, normaal or sterk");
            const auto level = parseComputerLevel(*value);
            if (!level) return mistake(result, "--level takes makkelijk, normaal or sterk, not " + quotedArgument(*value));
            result.computer.level = *level;
            computerTuned = true;
        } else if (takes("--computer-pause")) {
            if (!value) return mistake(result, "--computer-pause needs a value: seconds from 0 to 10");
            const auto seconds = parseComputerPause(*value);
            if (!seconds) {
                return mistake(result, "--computer-pause takes seconds from 0 to 10, not " + quotedArgument(*value));
            }
            result.computer.pause = *seconds;
            computerTuned = true;
        } else if (takes("--lang")) {
            if (!value) return mistake(result, "--lang needs a value: " + languageChoices(" or "));
            if (*value != kDutch && findCatalogue(shippedCatalogues(), *value) == nullptr) {
                return mistake(result, "--lang takes " + languageChoices(" or ") + ", not " + quotedArgument(*value));
            }
            result.language = *value;
        } else if (options && (arg == "--help" || arg == "-h")) {
            return ending(LaunchMode::kHelp, helpText());
        } else if (options && arg == "--version") {
            return ending(LaunchMode::kVersion, versionText());
        } else if (options && arg == "--results") {
            return ending(LaunchMode::kResults, "");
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
