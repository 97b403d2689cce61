// SPDX-License-Identifier: GPL-2.0-or-later
// The soak program: many whole games on random keys, then the figures.
// Usage: vexa_soak_run [--games N] [--computer-games C] [--seed S] [--game G | --computer-game G] [--threads T] | --help
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include "platform/quoted.h"
#include "tools/whole_number_option.h"
#include "tests/soak/soak.h"

namespace {

// Each option's whole numbers: more threads than this cannot help and may not
// start at all.
using Option = vexa::tools::WholeNumberOption;
// The option parser yields 64-bit unsigned numbers, while game counts and game numbers are kept in
// a long. With this as their upper limit, the casts in main cannot change a value, even where long
// has 32 bits.
constexpr std::uint64_t kLongMax = static_cast<std::uint64_t>(std::numeric_limits<long>::max());
// main looks an argument up here before it acts on it, so a name absent from this table ends the
// program with the usage text. A new entry also needs its own branch in main's chain, because the
// last else takes any remaining option as the thread count. Only the seed may use all 64 bits,
// since it is never narrowed.
constexpr std::array kOptions{
    Option{"--games", 1, kLongMax},
    Option{"--seed", 0, std::numeric_limits<std::uint64_t>::max()},
    Option{"--game", 0, kLongMax},
    Option{"--computer-games", 0, kLongMax},
    Option{"--computer-game", 0, kLongMax},
    Option{"--threads", 1, 1024},
};


}  // namespace

// Reads the options, then either replays one game or runs the whole soak. The exit status is 0 for
// help and for games without a fault, 1 for a fault or threads that could not start, and 2 for a
// bad command line.
int main(int argc, char** argv) {
    long games = 100000;
    // The quarter is worked out only after all options are read, so --games may come before or
    // after. With --games 10 it is 10 / 4 = 2, and an explicit 0 stays 0.
    long computerGames = -1;  // a quarter of the games unless given
    std::uint64_t seed = vexa::soak::chooseSeed();
    // Games are numbered from 0, so -1 is what marks a whole run.
    long only = -1;
    bool onlyComputer = false;
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into one
    // thread.
    int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 1024u));
    const auto usage = [] {
        std::cerr << "usage: vexa_soak_run [--games N] [--computer-games C] [--seed S] [--game G | --computer-game G]"
                     " [--threads T]\n";
        return 2;
    };
    // Options come in pairs of name and value, hence the step of two; help returns before a value
    // is looked for. A repeated option overrides the earlier one, and of --game 3 --computer-game
    // 5 the last decides both number and kind.
    for (int i = 1; i < argc; i += 2) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << "usage: vexa_soak_run [--games N] [--computer-games C] [--seed S] [--game G | --computer-game G]"
                         " [--threads T]\n"
                         "Plays whole headless games on random keys, every move checked, and prints the figures.\n"
                         "  --games N           how many games (default 100000)\n"
                         "  --computer-games C  how many of them against the computer (default a quarter)\n"
                         "  --seed S            the run's seed (default a new one; it is printed)\n"
                         "  --game G            plays game G of the run with seed S again, alone\n"
                         "  --computer-game G   the same for computer game G\n"
                         "  --threads T         how many threads play (default one per core, at most 1024)\n";
            return 0;
        }
        const auto option = std::find_if(kOptions.begin(), kOptions.end(), [&](const Option& o) { return o.name == arg; });
        if (option == kOptions.end()) {
            std::cerr << "vexa_soak_run: unknown option " << vexa::quotedArgument(arg) << "\n";
            return usage();
        }
        // For a last option without a value, argv[i + 1] is a null pointer, from which no
        // string_view may be built.
        const std::string_view value = i + 1 < argc ? argv[i + 1] : "";
        const std::optional<std::uint64_t> number = vexa::tools::parseWholeNumber(value, *option);
        if (!number) {
            std::cerr << "vexa_soak_run: " << arg << " needs a whole number from " << option->lowest << " to "
                      << option->highest << ", not " << vexa::quotedArgument(value) << "\n";
            return usage();
        }
        if (arg == "--games") {
            games = static_cast<long>(*number);
        } else if (arg == "--seed") {
            seed = *number;
        } else if (arg == "--game" || arg == "--computer-game") {
            only = static_cast<long>(*number);
            onlyComputer = arg == "--computer-game";
        } else if (arg == "--computer-games") {
            computerGames = static_cast<long>(*number);
        } else {
            threads = static_cast<int>(*number);
        }
    }

    // Printed and flushed before any game starts, so the seed is known even if the run dies
    // midway.
    std::cout << "soak: seed " << seed << std::endl;
    // A replay depends on the seed and game number alone; the game counts and thread count are
    // ignored here.
    if (only >= 0) {
        // One game again, exactly as in the run that found it.
        const vexa::soak::GameResult r = onlyComputer
                                              ? vexa::soak::playComputerGame(seed, static_cast<std::uint64_t>(only))
                                              : vexa::soak::playGame(seed, static_cast<std::uint64_t>(only));
        const char* kind = onlyComputer ? "computer game " : "game ";
        std::cout << "soak: " << kind << only << ": " << r.moves << " moves, " << (r.stopped ? "stopped early" : "played out")
                  << ", " << r.keysPressed << " key presses, " << r.keysDropped << " lost, " << r.stopQuestions
                  << " stop questions" << std::endl;
        if (!r.fault.empty()) {
            std::cout << "soak FAILURE: seed " << seed << " " << kind << only << ": " << r.fault << std::endl;
            return 1;
        }
        return 0;
    }
    vexa::soak::Figures figures;
    try {
        figures = vexa::soak::runSoak(seed, games, computerGames >= 0 ? computerGames : games / 4, threads, std::cout);
    } catch (const std::system_error& error) {
        std::cerr << "vexa_soak_run: cannot start " << threads << " threads: " << error.what() << "\n";
        return 1;
    }
    std::cout << "soak: " << threads << " threads" << std::endl;
    vexa::soak::printFigures(figures, std::cout);
    return figures.failures == 0 ? 0 : 1;
}
