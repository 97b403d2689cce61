// SPDX-License-Identifier: GPL-2.0-or-later
// A die as the game draws it: floor(r x 5.999) + 1 with r uniform in [0, 1),
// the factor being single-precision 5.999, so a six comes a shade less often
// than the other faces. The roll, a computer's odds and the scripted dice of
// tests all rest on this one formula.
#pragma once

#include <algorithm>
#include <cmath>

namespace vexa {

inline constexpr double kDieFactor = static_cast<double>(5.999f);

// One die from a uniform number in [0, 1).
inline int dieFromUnit(double r) { return static_cast<int>(std::floor(r * kDieFactor)) + 1; }

// The middle of the numbers that give `face` (1 to 6; others are clamped).
inline double unitForDie(int face) { return (std::clamp(face, 1, 6) - 0.5) / kDieFactor; }

// The chance of `face` (1 to 6) on a die.
constexpr double dieOdds(int face) { return face < 6 ? 1 / kDieFactor : 1 - 5 / kDieFactor; }

}  // namespace vexa
