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
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (value == nullptr) {
            std::cerr << "vexa_soak_run: " << arg << " needs a value\n";
            return 2;
        }
        if (arg == "--games") {
            games = std::atol(value);
        } else if (arg == "--seed") {
            seed = std::strtoull(value, nullptr, 10);
        } else if (arg == "--game") {
            only = std::atol(value);
        } else if (arg == "--threads") {
            threads = std::atoi(value);
        } else {
            std::cerr << "usage: vexa_soak_run [--games N] [--seed S] [--game G] [--threads T]\n";
            return 2;
        }
        ++i;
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
