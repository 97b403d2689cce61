// SPDX-License-Identifier: GPL-2.0-or-later
// Strategies for the one decision of a turn: which die names the square.
// Each sees only what the mover sees once the dice are rolled (board,
// savings, scores, the dice, the moves left) and never the dice to come.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "computer/computer_option.h"
#include "rules/game_state.h"

namespace vexa::computer {

// Uniform 64-bit numbers (xoshiro256**): the strategies' own dice, apart
// from the game's random numbers so a computer player never changes them.
class Rng {
public:
    explicit Rng(std::uint64_t seed);
    std::uint64_t next();
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // A die as the game draws one (rules/dice_roll.h).
    int die();

private:
    std::uint64_t s_[4];
};

class Strategy {
public:
    virtual ~Strategy() = default;
    // `visible` is the state after the doubles rule, as rolled (first die
    // to the square). True: the second die names the square instead.
    virtual bool swap(const GameState& visible) = 0;
};

// A coin for each choice.
std::unique_ptr<Strategy> makeRandom(std::uint64_t seed);
// The choice with the better lead in final totals right after the move.
std::unique_ptr<Strategy> makeGreedy();

// The computer player at a level.
std::unique_ptr<Strategy> makeComputer(ComputerLevel level);

// By name, for the strength tool: "random", "greedy", "makkelijk",
// "normaal", "sterk", or a search spelled out (see strategy.cpp). Null for
// an unknown name or a value out of its range; `why` then says which, with
// the range.
std::unique_ptr<Strategy> makeStrategy(std::string_view name, std::uint64_t seed, std::string* why = nullptr);

}  // namespace vexa::computer
