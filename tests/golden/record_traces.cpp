// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the golden traces: soak games of one fixed seed, the first of each
// kind wanted, each checked to replay from its presses alone.
// Usage: vexa_record_traces DIRECTORY (tools/regenerate-traces runs it).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tests/golden/replay.h"
#include "tests/soak/soak.h"

namespace {

constexpr std::uint64_t kRunSeed = 20261224;
// Far more games than it takes to find every kind; a kind not found by then
// is left out with a note.
constexpr std::uint64_t kGamesSearched = 2000;

struct Kind {
    const char* name;
    bool stopped;
    bool midnight;
    bool declined;  // a stop question answered with another key first
    int wanted;
};

constexpr Kind kKinds[] = {
    {"played-out", false, false, false, 2},
    {"played-out-midnight", false, true, false, 1},
    {"stopped", true, false, false, 1},
    {"stopped-after-declining", true, false, true, 1},
};

bool fits(const Kind& kind, const vexa::soak::GameResult& r) {
    return r.fault.empty() && r.stopped == kind.stopped && r.crossedMidnight == kind.midnight &&
           (r.declinedStops > 0) == kind.declined;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vexa_record_traces DIRECTORY\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() == ".trace") std::filesystem::remove(entry.path());
    }
    std::vector<int> found(std::size(kKinds), 0);
    int missing = 0;
    for (const Kind& kind : kKinds) missing += kind.wanted;
    for (std::uint64_t game = 0; game < kGamesSearched && missing > 0; ++game) {
        const vexa::soak::GameResult r = vexa::soak::playGame(kRunSeed, game);
        for (std::size_t k = 0; k < std::size(kKinds); ++k) {
            const Kind& kind = kKinds[k];
            if (found[k] == kind.wanted || !fits(kind, r)) continue;
            vexa::GameTrace trace;
            vexa::soak::playGame(kRunSeed, game, &trace);
            const vexa::GameTrace again = vexa::replayGame(trace);
            if (again.events != trace.events) {
                const auto [a, b] = std::mismatch(trace.events.begin(), trace.events.end(), again.events.begin(),
                                                  again.events.end());
                std::cerr << "vexa_record_traces: game " << game << " does not replay from its presses: event "
                          << a - trace.events.begin() + 1 << " is \"" << (a == trace.events.end() ? "" : *a)
                          << "\" when played, \"" << (b == again.events.end() ? "" : *b) << "\" replayed\n";
                return 1;
            }
            ++found[k];
            --missing;
            const std::string name = kind.wanted > 1 ? std::string(kind.name) + "-" + std::to_string(found[k]) : kind.name;
            std::ofstream out(dir / (name + ".trace"));
            writeTrace(out,
                       trace,
                       "Golden trace " + name + ": soak seed " + std::to_string(kRunSeed) + ", game " +
                           std::to_string(game) + ", " + std::to_string(r.moves) + " moves" +
                           (r.stopped ? ", stopped with ESC and SPACE" : ", played to the totals") +
                           (r.crossedMidnight ? ", across midnight" : "") +
                           ".\nWritten by tools/regenerate-traces; do not edit.");
            std::cout << "vexa_record_traces: " << name << " from game " << game << ": " << trace.presses.size()
                      << " presses, " << trace.events.size() << " events" << std::endl;
            break;
        }
    }
    for (std::size_t k = 0; k < std::size(kKinds); ++k) {
        if (found[k] < kKinds[k].wanted) {
            std::cout << "vexa_record_traces: no game of kind " << kKinds[k].name << " in " << kGamesSearched
                      << " games" << std::endl;
        }
    }
    return 0;
}
