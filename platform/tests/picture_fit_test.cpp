// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the rule that places the picture in a view: as large as fits at
// 4:3 with a whole nearest-neighbour step below the smooth one, or whole
// device pixels per picture pixel only; centred; scaled down below one.
#include "platform/picture_fit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vexa {
namespace {

struct Case {
    double width, height, ratio;
    ViewFit fit;
};

void expectFits(const Case* begin, const Case* end, PictureScaling scaling) {
    for (const Case* c = begin; c != end; ++c) {
        const ViewFit fit = fitPictureInView(c->width, c->height, c->ratio, scaling);
        SCOPED_TRACE(testing::Message() << c->width << " x " << c->height << " at " << c->ratio);
        EXPECT_NEAR(fit.x, c->fit.x, 1e-9);
        EXPECT_NEAR(fit.y, c->fit.y, 1e-9);
        EXPECT_NEAR(fit.w, c->fit.w, 1e-9);
        EXPECT_NEAR(fit.h, c->fit.h, 1e-9);
        EXPECT_EQ(fit.step, c->fit.step);
    }
}

TEST(PictureFitTest, FillTakesTheLargestFourByThreeWithTheStepThatKeepsEachPixelsCore) {
    const Case cases[] = {
        {640, 480, 1, {0, 0, 640, 480, 1}},
        {1280, 960, 1, {0, 0, 1280, 960, 2}},
        // 2.25 device pixels per picture pixel: stepped to 3, shrunk smoothly.
        {1920, 1080, 1, {240, 0, 1440, 1080, 3}},
        // 1.6: a step of 2 would leave a core of 0.8 pixels, 3 leaves 1.07.
        {1366, 768, 1, {171, 0, 1024, 768, 3}},
        {1024, 768, 1, {0, 0, 1024, 768, 3}},
        {1600, 1200, 1, {0, 0, 1600, 1200, 3}},
        {1300, 1000, 1, {0, 12.5, 1300, 975, 3}},
        // 1.25 needs 5; just above one needs more than the largest step.
        {800, 600, 1, {0, 0, 800, 600, 5}},
        {660, 495, 1, {0, 0, 660, 495, kLargestPictureStep}},
        // Far up the step is the next whole number, past the largest.
        {4000, 3000, 1, {0, 0, 4000, 3000, 7}},
        // HiDPI: the scale counts device pixels.
        {1280, 720, 2, {160, 0, 960, 720, 3}},
        {360, 640, 3, {0, 185, 360, 270, 3}},
        {740, 360, 2.625, {130, 0, 480, 360, 3}},  // 1.97: a step of 2 leaves 0.98
        // Smaller than the picture: scaled down to fit, aspect kept.
        {320, 480, 1, {0, 120, 320, 240, 0}},
        {400, 200, 1, {66.66666666666666, 0, 266.6666666666667, 200, 0}},
        // A ratio the browser cannot give counts as one.
        {1366, 768, 0, {171, 0, 1024, 768, 3}},
    };
    expectFits(std::begin(cases), std::end(cases), PictureScaling::kFill);
}

TEST(PictureFitTest, WholeTakesTheLargestWholeScaleInDevicePixelsCentredOrScaledDownToFit) {
    const Case cases[] = {
        {640, 480, 1, {0, 0, 640, 480, 1}},
        {1920, 1080, 1, {320, 60, 1280, 960, 2}},
        {1300, 1000, 1, {10, 20, 1280, 960, 2}},
        {1279, 959, 1, {319.5, 239.5, 640, 480, 1}},
        {1366, 768, 1, {363, 144, 640, 480, 1}},
        // HiDPI: whole device pixels per picture pixel.
        {1280, 720, 2, {160, 0, 960, 720, 3}},
        {800, 600, 1.5, {400 - 320 / 1.5, 140, 640 / 1.5, 320, 1}},
        {1000, 800, 1.5, {500 - 640 / 1.5, 80, 1280 / 1.5, 640, 2}},
        // Smaller than the picture: scaled down to fit, aspect kept.
        {320, 480, 1, {0, 120, 320, 240, 0}},
        {400, 200, 1, {66.66666666666666, 0, 266.6666666666667, 200, 0}},
        {1920, 1080, 0, {320, 60, 1280, 960, 2}},
    };
    expectFits(std::begin(cases), std::end(cases), PictureScaling::kWhole);
}

TEST(PictureFitTest, TheStepIsTheSmallestWholeNumberAtOrAboveTheScaleThatLeavesACoreOfOnePixel) {
    for (int hundredths = 100; hundredths <= 800; ++hundredths) {
        const double scale = hundredths / 100.0;
        const int step = pictureStep(scale);
        SCOPED_TRACE(testing::Message() << "scale " << scale << ", step " << step);
        const auto enough = [&](int s) {
            // A whole scale shows each pixel as its own block.
            const bool whole = std::abs(s - scale) < 1e-9;
            return s >= scale - 1e-9 && (whole || scale * (s - 1) / s >= 1 - 1e-9 || s >= kLargestPictureStep);
        };
        EXPECT_TRUE(enough(step));
        EXPECT_FALSE(enough(step - 1));
        if (hundredths % 100 == 0) {
            EXPECT_EQ(step, hundredths / 100) << "a whole scale is its own step";
        }
    }
    EXPECT_EQ(pictureStep(0.99), 0);
}

}  // namespace
}  // namespace vexa
