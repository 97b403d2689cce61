// SPDX-License-Identifier: GPL-2.0-or-later
// The soak program: many whole games on random keys, then the figures.
// Usage: vexa_soak_run [--games N] [--seed S] [--game G] [--threads T]
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <thread>

#include "tests/soak/soak.h"

int main(int argc, char** argv) {
    long games = 100000;
    std::uint64_t seed = vexa::soak::chooseSeed();
    long only = -1;
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const auto usage = [] {
        std::cerr << "usage: vexa_soak_run [--games N] [--seed S] [--game G] [--threads T]\n";
        return 2;
    };
    for (int i = 1; i < argc; i += 2) {
        const std::string_view arg = argv[i];
        if (arg != "--games" && arg != "--seed" && arg != "--game" && arg != "--threads") {
            std::cerr << "vexa_soak_run: unknown option " << arg << "\n";
            return usage();
        }
        // Every option takes a whole number.
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        char* end = nullptr;
        const unsigned long long number = std::strtoull(value, &end, 10);
        if (*value == '\0' || *value == '-' || *end != '\0') {
            std::cerr << "vexa_soak_run: " << arg << " needs a whole number, not '" << value << "'\n";
            return usage();
        }
        if (arg == "--games") {
            games = static_cast<long>(number);
        } else if (arg == "--seed") {
            seed = number;
        } else if (arg == "--game") {
            only = static_cast<long>(number);
        } else {
            threads = std::max(1, static_cast<int>(number));
        }
    }

    std::cout << "soak: seed " << seed << std::endl;
    if (only >= 0) {
        // One game again, exactly as in the run that found it.
        const vexa::soak::GameResult r = vexa::soak::playGame(seed, static_cast<std::uint64_t>(only));
        std::cout << "soak: game " << only << ": " << r.moves << " moves, " << (r.stopped ? "stopped early" : "played out")
                  << ", " << r.keysPressed << " key presses, " << r.keysDropped << " lost, " << r.stopQuestions
                  << " stop questions" << std::endl;
        if (!r.fault.empty()) {
            std::cout << "soak FAILURE: seed " << seed << " game " << only << ": " << r.fault << std::endl;
            return 1;
        }
        return 0;
    }
    const vexa::soak::Figures figures = vexa::soak::runSoak(seed, games, threads, std::cout);
    std::cout << "soak: " << threads << " threads" << std::endl;
    vexa::soak::printFigures(figures, std::cout);
    return figures.failures == 0 ? 0 : 1;
}
