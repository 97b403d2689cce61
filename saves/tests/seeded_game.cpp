// SPDX-License-Identifier: GPL-2.0-or-later
// The seeded game: dice per move through the backend's random numbers, keys
// from the state when the program asks for one.
#include "saves/tests/seeded_game.h"

#include "flow/dice.h"
#include "rules/dice_roll.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "saves/keeper.h"
#include "saves/kept_game.h"
#include "tests/support/forwarding_backend.h"

namespace vexa::saves::testing {

namespace {

// Plays a whole game without a person at the keys. The dice and the swaps are computed from the
// seed and the move number through mix(), with no running generator, so a game can start at any
// move and still agree. DiceByMove hands the program the faces of the move that GameState says is
// current, and the two callbacks in playSeededGame press keys according to that same state.
// seededStateAfter builds the same moves as a record and replays it without a console, which gives
// a second route to compare with.
constexpr double kStart = 12 * 3600.0;

// `what` keeps the draws of one move apart: 1 and 2 are the dice, 3 the swap. Unsigned overflow
// wraps, so the result is the same everywhere.
std::uint64_t mix(std::uint64_t seed, int move, int what) {
    std::uint64_t z = seed * 0x9e3779b97f4a7c15ull + static_cast<std::uint64_t>(move) * 0xbf58476d1ce4e5b9ull +
                      static_cast<std::uint64_t>(what);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// How far the rolling display moves the dice when a roll starts now: a roll
// on a second console at the same time of day shows it.
int rollAdvance(PitCycles now) {
    HeadlessConsole probe(kStart);
    probe.backend.waitUntil(now, {});
    // Both dice start at 1, so the face they end on, less one, is the advance: ending on 4 means 3
    // steps.
    probe.backend.scriptRandom({unitForDie(1), unitForDie(1)});
    GameState scratch{};
    rollDice(probe.console, scratch);
    return scratch.firstDie - 1;
}

// The dice of the move being rolled, whatever the moment the roll starts.
class DiceByMove final : public RandomSource {
public:
    DiceByMove(HeadlessBackend& backend, const GameState& state, std::uint64_t seed)
        : backend_(backend), state_(state), seed_(seed) {}
    void seed(double) override {}
    double next() override {
        // Draws come in pairs, one per die. The first works out both faces and the advance; the
        // second reuses them, so an odd number of draws would put later rolls out of step.
        const bool first = !secondPending_;
        secondPending_ = !secondPending_;
        if (first) {
            faces_ = diceOfMove(seed_, kGameMoves + 1 - state_.movesLeft);
            advance_ = rollAdvance(backend_.now());
        }
        const int face = faces_[first ? 0 : 1];
        // Starts the die as many faces back as the display will move it. Face 2 with advance 3
        // gives (2 - 1 - 3 + 36) % 6 + 1 = 5, and 5 runs on through 6 and 1 to 2. The 36 keeps the
        // dividend from going negative.
        return unitForDie((face - 1 - advance_ + 6 * 6) % 6 + 1);
    }

private:
    HeadlessBackend& backend_;
    const GameState& state_;
    std::uint64_t seed_;
    bool secondPending_ = false;
    std::array<int, 2> faces_{};
    int advance_ = 0;
};

class SeededBackend final : public ForwardingBackend {
public:
    SeededBackend(HeadlessBackend& inner, DiceByMove& dice) : ForwardingBackend(inner), dice_(dice) {}
    RandomSource& random() override { return dice_; }

private:
    DiceByMove& dice_;
};

}  // namespace

std::array<int, 2> diceOfMove(std::uint64_t seed, int move) {
    return {static_cast<int>(mix(seed, move, 1) % 6) + 1, static_cast<int>(mix(seed, move, 2) % 6) + 1};
}

bool swapsInMove(std::uint64_t seed, int move) { return (mix(seed, move, 3) & 1) != 0; }

SeededGame playSeededGame(const std::string& directory, std::uint64_t seed, SavedSeats seats) {
    SeededGame game;
    GameState& state = game.state;
    HeadlessBackend backend(kStart);
    DiceByMove dice(backend, state, seed);
    SeededBackend seeded(backend, dice);
    Console console(seeded);
    // The rules pages blink until a key: one ESC skips them all.
    bool pagesSkipped = false;
    backend.setOnQuietWait([&] {
        if (state.currentPlayer == 0 && !pagesSkipped) {
            backend.press("\x1b");
            pagesSkipped = true;
        }
    });
    backend.setOnIdle([&] {
        // The final screen, after the last turn.
        if (state.movesLeft <= 0) {
            backend.press("\x1b");
            return;
        }
        const int move = kGameMoves + 1 - state.movesLeft;
        const bool swapShown = state.squareDie != state.firstDie;
        // Swaps only while the state differs from the wanted choice, so the next idle call
        // confirms. Doubles are left out because a swap changes nothing there, and "x" would be
        // pressed again and again.
        if (state.firstDie != state.secondDie && swapsInMove(seed, move) != swapShown) {
            backend.press("x");
        } else {
            backend.press(std::string(1, state.confirmKey[static_cast<std::size_t>(state.currentPlayer)]));
        }
    });
    const auto storage = folderStorage(directory);
    GameKeeper keeper(storage.get(), [&game](const std::string& line) { game.warnings.push_back(line); },
                      [] { return std::int64_t{1798261200}; });
    const auto saved = keeper.savedGame();
    game.carriedOn = saved.has_value();
    if (saved) {
        keeper.carryOn(*saved);
    } else {
        keeper.beginNew(seats);
    }
    try {
        runKeptGame(console, keeper, state, game.carriedOn);
    } catch (const ProgramExit&) {
    }
    game.totals = {state.scores(1), state.scores(2), state.scores(kBank)};
    return game;
}

GameState seededStateAfter(std::uint64_t seed, int moves) {
    std::vector<SavedMove> record;
    for (int k = 1; k <= moves; ++k) {
        const auto faces = diceOfMove(seed, k);
        record.push_back({static_cast<std::uint8_t>(faces[0]), static_cast<std::uint8_t>(faces[1]),
                          faces[0] != faces[1] && swapsInMove(seed, k)});
    }
    return replayMoves(record);
}

}  // namespace vexa::saves::testing
