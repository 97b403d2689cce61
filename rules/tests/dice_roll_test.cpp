// SPDX-License-Identifier: GPL-2.0-or-later
// The dice formula, its inverse for scripted dice and the odds of each face.
#include <gtest/gtest.h>

#include <cmath>

#include "rules/dice_roll.h"

namespace vexa {
namespace {

TEST(DiceRoll, UsesTheSinglePrecisionFactor) {
    const double f = static_cast<double>(5.999f);
    EXPECT_EQ(dieFromUnit(0.0), 1);
    EXPECT_EQ(dieFromUnit(0.5), 3);
    EXPECT_EQ(dieFromUnit(std::nextafter(1.0, 0.0)), 6);
    // Just above 5 / 5.999f: a six. With the double 5.999 it would be a five.
    EXPECT_EQ(dieFromUnit(std::nextafter(5.0 / f, 1.0)), 6);
    EXPECT_EQ(dieFromUnit(std::nextafter(5.0 / f, 0.0)), 5);
}

TEST(DiceRoll, UnitForDieGivesThatFaceInDoubleAndSinglePrecision) {
    for (int face = 1; face <= 6; ++face) {
        const double r = unitForDie(face);
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, 1.0);
        EXPECT_EQ(dieFromUnit(r), face);
        EXPECT_EQ(static_cast<int>(static_cast<float>(r) * 5.999f) + 1, face);
    }
}

TEST(DiceRoll, OddsAreTheWidthsOfEachFacesNumbers) {
    double sum = 0;
    for (int face = 1; face <= 6; ++face) {
        // The numbers r in [0, 1) with dieFromUnit(r) == face.
        const double low = (face - 1) / kDieFactor;
        const double high = face < 6 ? face / kDieFactor : 1.0;
        EXPECT_NEAR(dieOdds(face), high - low, 1e-15) << face;
        sum += dieOdds(face);
    }
    EXPECT_NEAR(sum, 1.0, 1e-15);
    EXPECT_LT(dieOdds(6), dieOdds(1));
}

}  // namespace
}  // namespace vexa
