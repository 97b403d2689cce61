// SPDX-License-Identifier: GPL-2.0-or-later
// Random, greedy and searching strategies over the computed turns.
#include "computer/strategy.h"

#include <array>
#include <charconv>
#include <optional>
#include <system_error>
#include <utility>

#include "computer/simulation.h"
#include "platform/quoted.h"
#include "platform/random_source.h"
#include "rules/dice_roll.h"

namespace vexa::computer {

Rng::Rng(std::uint64_t seed) {
    // SplitMix64 spreads any seed over the four words.
    for (std::uint64_t& word : s_) {
        word = splitMix64(seed);
        seed += kSplitMixGamma;
    }
}

std::uint64_t Rng::next() {
    const auto rotl = [](std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); };
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int Rng::die() { return dieFromUnit(unit()); }

namespace {


struct Roll {
    int first, second;
    double odds;
};

// The 21 rolls that differ for the mover: the order of two different dice
// only changes which assignment is shown first.
constexpr std::array<Roll, 21> kRolls = [] {
    std::array<Roll, 21> rolls{};
    std::size_t i = 0;
    for (int a = 1; a <= 6; ++a) {
        for (int b = a; b <= 6; ++b) {
            rolls[i++] = {a, b, dieOdds(a) * dieOdds(b) * (a == b ? 1 : 2)};
        }
    }
    return rolls;
}();

GameState afterChoice(const GameState& visible, bool swap) {
    GameState next = visible;
    chooseSwap(next, swap);
    playChosenMove(next);
    return next;
}

bool greedySwap(const GameState& visible) {
    if (visible.firstDie == visible.secondDie) return false;
    const int p = visible.currentPlayer;
    return leadOf(afterChoice(visible, true), p) > leadOf(afterChoice(visible, false), p);
}

class RandomStrategy final : public Strategy {
public:
    explicit RandomStrategy(std::uint64_t seed) : rng_(seed) {}
    bool swap(const GameState& visible) override {
        return visible.firstDie != visible.secondDie && (rng_.next() >> 63) != 0;
    }

private:
    Rng rng_;
};

class GreedyStrategy final : public Strategy {
public:
    bool swap(const GameState& visible) override { return greedySwap(visible); }
};

// Expectimax over the dice to come: after a move, the next mover's roll is
// averaged over its 21 outcomes, and each mover takes the better of his two
// choices, until `depth` rolls have been looked at; there the lead in final
// totals (as if the game ended) is the value. Values are the root player's.
class LookaheadStrategy final : public Strategy {
public:
    explicit LookaheadStrategy(int depth) : depth_(depth) {}

    bool swap(const GameState& visible) override {
        if (visible.firstDie == visible.secondDie) return false;
        root_ = visible.currentPlayer;
        return rollValue(afterChoice(visible, true), depth_) > rollValue(afterChoice(visible, false), depth_);
    }

private:
    double rollValue(const GameState& after, int depth) const {
        if (depth == 0 || after.movesLeft <= 1) return leadOf(after, root_);
        double sum = 0;
        for (const Roll& roll : kRolls) {
            GameState next = after;
            beginTurn(next, roll.first, roll.second);
            const int mover = next.currentPlayer;
            // The last choice of a roll is played on `next` itself: one copy
            // of the state fewer, the same values in the same order.
            double value;
            if (roll.first == roll.second) {
                chooseSwap(next, false);
                playChosenMove(next);
                value = rollValue(next, depth - 1);
            } else {
                value = rollValue(afterChoice(next, false), depth - 1);
                chooseSwap(next, true);
                playChosenMove(next);
                const double other = rollValue(next, depth - 1);
                value = mover == root_ ? std::max(value, other) : std::min(value, other);
            }
            sum += roll.odds * value;
        }
        return sum;
    }

    int depth_;
    int root_ = 1;
};

// Both choices played on to the end `rollouts` times each, the same dice
// for both, with greedy players; the better average lead wins.
class RolloutStrategy final : public Strategy {
public:
    RolloutStrategy(int rollouts, int horizon) : rollouts_(rollouts), horizon_(horizon) {}

    bool swap(const GameState& visible) override {
        if (visible.firstDie == visible.secondDie) return false;
        const int p = visible.currentPlayer;
        Rng rng(seedOf(visible));
        const GameState kept = afterChoice(visible, false);
        const GameState swapped = afterChoice(visible, true);
        long difference = 0;
        for (int i = 0; i < rollouts_; ++i) {
            const std::uint64_t dice = rng.next();
            difference += playOut(swapped, dice, p) - playOut(kept, dice, p);
        }
        return difference > 0;
    }

private:
    static std::uint64_t seedOf(const GameState& s) {
        std::uint64_t h = 1469598103934665603ull;
        for (std::int16_t cell : s.board.cells) h = (h ^ static_cast<std::uint16_t>(cell)) * 1099511628211ull;
        return h ^ (static_cast<std::uint64_t>(s.movesLeft) << 32) ^ static_cast<std::uint64_t>(s.firstDie * 7 + s.secondDie);
    }

    int playOut(GameState s, std::uint64_t diceSeed, int player) const {
        Rng dice(diceSeed);
        for (int moves = 0; moves < horizon_; ++moves) {
            const int first = dice.die();
            const int second = dice.die();
            if (!beginTurn(s, first, second)) break;
            chooseSwap(s, greedySwap(s));
            playChosenMove(s);
        }
        return leadOf(s, player);
    }

    int rollouts_;
    int horizon_;
};

// Digits only (no sign, no space), from `lowest` to `highest`.
std::optional<int> plainNumber(std::string_view text, int lowest, int highest) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || text.front() == '-' || error != std::errc{} || end != text.data() + text.size() ||
        value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

// The searches' ranges: deeper than 4 rolls takes minutes a decision (each
// roll multiplies the work by 21 rolls and two choices).
constexpr int kDeepestLookahead = 4;
constexpr int kMostRollouts = 10000;
constexpr int kMovesInAGame = 216;

}  // namespace

std::unique_ptr<Strategy> makeRandom(std::uint64_t seed) { return std::make_unique<RandomStrategy>(seed); }
std::unique_ptr<Strategy> makeGreedy() { return std::make_unique<GreedyStrategy>(); }

std::unique_ptr<Strategy> makeComputer(ComputerLevel level) {
    switch (level) {
        case ComputerLevel::kEasy: return makeGreedy();
        case ComputerLevel::kNormal: return std::make_unique<LookaheadStrategy>(2);
        case ComputerLevel::kStrong: break;
    }
    return std::make_unique<RolloutStrategy>(64, 216);
}

std::unique_ptr<Strategy> makeStrategy(std::string_view name, std::uint64_t seed, std::string* why) {
    const auto refuse = [why](std::string text) -> std::unique_ptr<Strategy> {
        if (why != nullptr) *why = std::move(text);
        return nullptr;
    };
    if (name == "random") return makeRandom(seed);
    if (name == "greedy") return makeGreedy();
    if (const auto level = parseComputerLevel(name)) return makeComputer(*level);
    // "lookahead:D": expectimax over D rolls; "rollout:N[:H]": N paired
    // greedy playouts of H moves (to the end without H).
    if (name.starts_with("lookahead:")) {
        const std::string_view depth = name.substr(10);
        const auto rolls = plainNumber(depth, 0, kDeepestLookahead);
        if (!rolls) {
            return refuse("lookahead:D takes a depth D from 0 to " + std::to_string(kDeepestLookahead) + ", not " +
                          quotedArgument(depth));
        }
        return std::make_unique<LookaheadStrategy>(*rolls);
    }
    if (name.starts_with("rollout:")) {
        const std::string_view rest = name.substr(8);
        const std::size_t colon = rest.find(':');
        const std::string_view count = rest.substr(0, colon);
        const auto rollouts = plainNumber(count, 1, kMostRollouts);
        if (!rollouts) {
            return refuse("rollout:N takes N playouts from 1 to " + std::to_string(kMostRollouts) + ", not " +
                          quotedArgument(count));
        }
        int horizon = kMovesInAGame;
        if (colon != std::string_view::npos) {
            const std::string_view moves = rest.substr(colon + 1);
            const auto h = plainNumber(moves, 1, kMovesInAGame);
            if (!h) {
                return refuse("rollout:N:H takes H moves from 1 to " + std::to_string(kMovesInAGame) + ", not " +
                              quotedArgument(moves));
            }
            horizon = *h;
        }
        return std::make_unique<RolloutStrategy>(*rollouts, horizon);
    }
    return refuse("unknown strategy " + quotedArgument(name) +
                  " (random, greedy, makkelijk, normaal, sterk, lookahead:D, rollout:N[:H])");
}

}  // namespace vexa::computer
