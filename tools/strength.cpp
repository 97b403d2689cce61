// SPDX-License-Identifier: GPL-2.0-or-later
// Plays many headless games between two strategies, sides alternating, and
// prints the first one's win rate with its 95 % interval and the CPU time
// of each decision (percentiles). tools/strength builds and runs it.
#include <time.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "computer/simulation.h"
#include "computer/strategy.h"
#include "platform/quoted.h"
#include "tools/whole_number_option.h"

namespace {

using vexa::GameState;
using namespace vexa::computer;

#ifdef __EMSCRIPTEN__
// The browser build's copy runs in Node.js on one thread: the process's CPU
// time as Node.js counts it (its own helper threads included, a little).
// clang-format off
EM_JS(double, vexa_node_cpu_microseconds, (), {
    const used = process.cpuUsage();
    return used.user + used.system;
});
// clang-format on
double threadCpuMicroseconds() { return vexa_node_cpu_microseconds(); }
#else
// Counts the calling thread's own CPU time, so time spent waiting for a core, or used by other
// workers, stays out of a decision's figure. A reading of 2 s and 500000 ns gives 2000500
// microseconds.
double threadCpuMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}
#endif

// Each worker gets a Tally of its own and writes to it without a lock. main reads them after the
// join and adds them up.
struct Tally {
    long winsA = 0, winsB = 0, draws = 0;
    long marginA = 0;  // sum of A's final lead
    std::vector<float> decisionsA, decisionsB;  // microseconds of CPU, choices with two options
};

void usage(FILE* out) {
    std::fputs(
        "Usage: vexa_strength [--games N] [--threads T] [--seed S] A B\n"
        "Plays N games (default 1000) between strategies A and B, A as player 1\n"
        "in the even games and as player 2 in the odd ones, and prints A's win rate\n"
        "(a draw counts half) with its 95 % interval and the decision times.\n"
        "A value follows its option after '=' or as the next argument.\n"
        "Strategies: random, greedy, makkelijk, normaal, sterk, lookahead:D (D from\n"
        "0 to 4), rollout:N[:H] (N from 1 to 10000, H from 1 to 216).\n",
        out);
}

// Each option's whole numbers: more threads than this cannot help and may not
// start at all.
using Option = vexa::tools::WholeNumberOption;
// Both ends of a range are allowed. The lowest value of 1 for games and threads keeps main from
// dividing by zero games or making an empty list of tallies, and the highest number of games still
// fits a 32-bit long.
constexpr Option kOptions[] = {
    {"--games", 1, 1000000000},
    {"--threads", 1, 1024},
    {"--seed", 0, std::numeric_limits<std::uint64_t>::max()},
};


// One plain line and status 2, as for every mistake in the arguments.
int mistake(const std::string& what) {
    std::fprintf(stderr, "vexa_strength: %s\n", what.c_str());
    return 2;
}

// Plays every stride-th game from `first` up to but not including `games`, so the workers share
// the games without talking to each other. With 10 games and 3 workers, worker 0 plays 0, 3, 6 and
// 9, worker 1 plays 1, 4 and 7, and worker 2 plays 2, 5 and 8.
void playGames(const std::string& nameA, const std::string& nameB, long first, long games, long stride,
               std::uint64_t seed, Tally& tally) {
    // Made once per worker and kept for all its games. The seeds depend on `first`, so a strategy
    // that draws random numbers may choose differently when the number of threads changes, even
    // with the same --seed.
    auto a = makeStrategy(nameA, seed * 2 + 1 + static_cast<std::uint64_t>(first));
    auto b = makeStrategy(nameB, seed * 2 + 2 + static_cast<std::uint64_t>(first));
    for (long g = first; g < games; g += stride) {
        const int sideA = g % 2 == 0 ? 1 : 2;
        // Seeded by the game's number, not the worker's: game g gets the same generator however
        // the games are divided. With seed 1, game 4 starts from 1000007.
        Rng dice(seed * 1000003 + static_cast<std::uint64_t>(g));
        GameState s = initialState();
        while (beginTurn(s, dice.die(), dice.die())) {
            const bool aMoves = s.currentPlayer == sideA;
            // The clock runs around the choice alone; carrying out the move below is not timed.
            const double t0 = threadCpuMicroseconds();
            const bool swap = (aMoves ? *a : *b).swap(s);
            const double spent = threadCpuMicroseconds() - t0;
            // With two equal dice a swap changes nothing, so such a turn offers no real choice and
            // its time would pull the percentiles down. The strategy is asked all the same.
            if (s.firstDie != s.secondDie) (aMoves ? tally.decisionsA : tally.decisionsB).push_back(static_cast<float>(spent));
            chooseSwap(s, swap);
            playChosenMove(s);
        }
        // Taken from A's side, whichever player A was in this game, so the sign alone decides
        // between won, lost and drawn.
        const int lead = leadOf(s, sideA);
        tally.marginA += lead;
        if (lead > 0) {
            ++tally.winsA;
        } else if (lead < 0) {
            ++tally.winsB;
        } else {
            ++tally.draws;
        }
    }
}

// Takes microseconds and prints milliseconds. It sorts the caller's list in place, and an empty
// list prints nothing, since it has no last element to read.
void printTimes(const char* who, const std::string& name, std::vector<float>& times) {
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    // Picks a measured time without interpolating. Of 200 sorted times, p50 is the one at index
    // 100 and p99.9 the one at index 199; the cap keeps the index inside the list.
    const auto at = [&](double q) {
        const std::size_t i = std::min(times.size() - 1, static_cast<std::size_t>(q * static_cast<double>(times.size())));
        return times[i] / 1000.0;
    };
    std::printf("%s %-14s decisions %zu  CPU ms per decision: p50 %.3f  p90 %.3f  p99 %.3f  p99.9 %.3f  max %.3f\n",
                who, name.c_str(), times.size(), at(0.5), at(0.9), at(0.99), at(0.999),
                times.back() / 1000.0);
}

}  // namespace

int main(int argc, char** argv) {
    long games = 1000;
    // hardware_concurrency() may return 0 when the number is unknown.
    long threads = std::max(1u, std::thread::hardware_concurrency());
    std::uint64_t seed = 1;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            usage(stdout);
            return 0;
        }
        const Option* option = nullptr;
        std::optional<std::string_view> value;
        for (const Option& o : kOptions) {
            // The next argument is taken as the value whatever it looks like, so in "--games
            // --seed" the text "--seed" is the value of --games.
            if (arg == o.name) {
                option = &o;
                if (i + 1 < argc) value = argv[++i];
            } else if (arg.starts_with(o.name) && arg.size() > o.name.size() && arg[o.name.size()] == '=') {
                option = &o;
                // Skips the name and the '=': for "--games=500" that leaves "500".
                value = arg.substr(o.name.size() + 1);
            }
        }
        if (option == nullptr) {
            if (arg.starts_with("-")) return mistake("unknown option " + vexa::quotedArgument(arg));
            names.emplace_back(arg);
            continue;
        }
        const std::optional<std::uint64_t> number =
            vexa::tools::parseWholeNumber(value ? *value : std::string_view(), *option);
        if (!number) {
            // The closing "not ..." appears when a value was given; an option that came last
            // without one gets just the range.
            return mistake(std::string(option->name) + " needs a whole number from " + std::to_string(option->lowest) +
                           " to " + std::to_string(option->highest) +
                           (value ? ", not " + vexa::quotedArgument(*value) : std::string()));
        }
        if (option->name == "--games") {
            games = static_cast<long>(*number);
        } else if (option->name == "--threads") {
            threads = static_cast<long>(*number);
        } else {
            seed = *number;
        }
    }
    if (names.size() != 2) {
        return mistake("needs two strategies, A and B, not " + std::to_string(names.size()) + " (see --help)");
    }
    for (const std::string& name : names) {
        // Made only to test the name, then dropped. A wrong name ends here with its reason, before
        // any thread starts, which lets playGames use its strategies without checking them.
        if (std::string why; !makeStrategy(name, 0, &why)) return mistake(why);
    }
    // With more threads than games some would have nothing to play: 3 games on 8 threads become 3
    // threads.
    threads = std::min(threads, games);

    // Sized before the workers start and not resized afterwards, because they hold references to
    // its elements.
    std::vector<Tally> tallies(static_cast<std::size_t>(threads));
    if (threads == 1) {
        playGames(names[0], names[1], 0, games, 1, seed, tallies[0]);  // also where there are no threads
    } else {
        std::vector<std::thread> workers;
        for (long t = 0; t < threads; ++t) {
            workers.emplace_back(playGames, names[0], names[1], t, games, threads, seed,
                                 std::ref(tallies[static_cast<std::size_t>(t)]));
        }
        // All workers must be done before their tallies are read below.
        for (std::thread& worker : workers) worker.join();
    }
    Tally all;
    for (Tally& t : tallies) {
        all.winsA += t.winsA;
        all.winsB += t.winsB;
        all.draws += t.draws;
        all.marginA += t.marginA;
        // The times themselves are merged, because percentiles of the whole cannot be worked out
        // from each worker's percentiles.
        all.decisionsA.insert(all.decisionsA.end(), t.decisionsA.begin(), t.decisionsA.end());
        all.decisionsB.insert(all.decisionsB.end(), t.decisionsB.begin(), t.decisionsB.end());
    }
    const double n = static_cast<double>(games);
    // A draw counts half: 520 won and 20 drawn of 1000 games give 0.53.
    const double score = (static_cast<double>(all.winsA) + 0.5 * static_cast<double>(all.draws)) / n;
    // Wilson's score interval: unlike the normal one it does not shrink to
    // a point when every game went one way, and it stays inside 0 .. 1.
    constexpr double z = 1.96;
    // For a score of 0.53 over 1000 games z2n is 0.0038416, the centre about 0.5299 and the half
    // width about 0.0309, which prints as 49.90 .. 56.08 %.
    const double z2n = z * z / n;
    const double centre = (score + z2n / 2) / (1 + z2n);
    const double half = z * std::sqrt(score * (1 - score) / n + z2n / (4 * n)) / (1 + z2n);
    std::printf("%s vs %s: %ld games, seed %llu: %ld won, %ld lost, %ld drawn; mean lead %+.2f\n",
                names[0].c_str(), names[1].c_str(), games, static_cast<unsigned long long>(seed), all.winsA,
                all.winsB, all.draws, static_cast<double>(all.marginA) / n);
    std::printf("%s win rate %.2f %%  (95 %% interval %.2f .. %.2f %%)\n", names[0].c_str(), 100 * score,
                100 * std::max(0.0, centre - half), 100 * std::min(1.0, centre + half));
    printTimes("A", names[0], all.decisionsA);
    printTimes("B", names[1], all.decisionsB);
    return 0;
}
