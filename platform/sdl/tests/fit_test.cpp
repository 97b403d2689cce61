// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of where the picture goes in windows of various sizes, and of what
// each window pixel shows of it.
#include "platform/sdl/fit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vexa {
namespace {

struct Case {
    int w, h;
    PictureFit fit;
};

TEST(FitPictureTest, FillTakesTheLargestFourByThreeInWholePixels) {
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480, 1}},
        {1280, 960, {0, 0, 1280, 960, 2}},
        {1280, 1024, {0, 32, 1280, 960, 2}},     // bars above and below
        {1920, 1080, {240, 0, 1440, 1080, 3}},   // 2.25
        {1366, 768, {171, 0, 1024, 768, 3}},     // 1.6
        {1000, 700, {33, 0, 933, 700, 4}},       // 1.458, not quite 4:3 in whole pixels
        {2560, 1440, {320, 0, 1920, 1440, 3}},
        {1279, 959, {0, 0, 1278, 959, 3}},       // just short of 2
        {320, 240, {0, 0, 320, 240, 0}},         // smaller: scaled down, 4:3 kept
        {639, 1000, {0, 260, 639, 479, 0}},
        {0, 480, {0, 0, 0, 0, 0}},
        {640, -1, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitPicture(c.w, c.h), c.fit) << c.w << " x " << c.h;
    }
}

TEST(FitPictureTest, WholeScalesCentredWithBarsOrFourByThreeBelowOne) {
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480, 1}},
        {1280, 960, {0, 0, 1280, 960, 2}},
        {1280, 1024, {0, 32, 1280, 960, 2}},    // bars above and below
        {1920, 1080, {320, 60, 1280, 960, 2}},  // 2.25 fits in height: stays 2
        {2560, 1440, {320, 0, 1920, 1440, 3}},
        {3840, 2160, {640, 120, 2560, 1920, 4}},
        {1279, 959, {319, 239, 640, 480, 1}},   // just short of 2
        {800, 480, {80, 0, 640, 480, 1}},
        {320, 240, {0, 0, 320, 240, 0}},        // smaller: scaled down, 4:3 kept
        {400, 200, {67, 0, 266, 200, 0}},
        {639, 1000, {0, 260, 639, 479, 0}},
        {0, 480, {0, 0, 0, 0, 0}},
        {640, -1, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitPicture(c.w, c.h, PictureScaling::kWhole), c.fit) << c.w << " x " << c.h;
    }
}

TEST(SharpTapsTest, WholeStepsRepeatEachPixelAndSmallerOnesPickTheNearest) {
    const std::vector<SharpTap> twice = sharpTaps(8, 4, 2);
    EXPECT_EQ(twice, (std::vector<SharpTap>{{0, 0}, {0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 0}, {3, 0}, {3, 0}}));
    const std::vector<SharpTap> half = sharpTaps(2, 4, 0);
    EXPECT_EQ(half, (std::vector<SharpTap>{{0, 0}, {2, 0}}));
}

TEST(SharpTapsTest, BetweenWholeStepsEachPixelKeepsACoreAndOnlyEdgesBlend) {
    // 640 picture columns in window widths between whole multiples.
    for (const int size : {700, 800, 933, 1024, 1100, 1440, 1600, 1800}) {
        const int step = fitPicture(size, size).step;
        const std::vector<SharpTap> taps = sharpTaps(size, 640, step);
        SCOPED_TRACE(testing::Message() << size << " columns, step " << step);
        const double scale = size / 640.0;
        for (int c = 0; c < 640; ++c) {
            // The window pixel nearest the picture pixel's centre shows it alone.
            const int centre = static_cast<int>(std::floor((c + 0.5) * scale));
            if (scale * (step - 1) / step >= 1) {
                EXPECT_EQ(taps[static_cast<std::size_t>(centre)], (SharpTap{c, 0})) << "picture column " << c;
            }
        }
        int blends = 0;
        for (std::size_t i = 0; i < taps.size(); ++i) {
            const SharpTap t = taps[i];
            ASSERT_TRUE(t.first >= 0 && t.first < 640 && t.weight >= 0 && t.weight < 256) << i;
            blends += t.weight > 0;
            if (i == 0) continue;
            // In order, and a blend only between neighbours: never a jump.
            const SharpTap before = taps[i - 1];
            EXPECT_TRUE(t.first == before.first ? t.weight >= before.weight : t.first == before.first + 1) << i;
        }
        // At most one blended window pixel per edge, and some at all.
        EXPECT_GT(blends, 0);
        EXPECT_LE(blends, 639);
    }
}

TEST(FitPictureTest, WindowScaleIsTheLargestWholeNumberThatFitsAtLeastOne) {
    struct Scale {
        int w, h, scale;
    };
    const Scale cases[] = {
        {1280, 960, 2}, {1600, 1200, 2}, {1920, 1080, 2},  // the height decides
        {1920, 1200, 2}, {2560, 1440, 3}, {3840, 2160, 4},
        {1920, 1440, 3}, {1919, 1440, 2},                   // the width decides
        {1366, 768, 1},  {640, 480, 1},   {320, 200, 1},   {0, 0, 1},
    };
    for (const Scale& c : cases) {
        EXPECT_EQ(windowScale(c.w, c.h), c.scale) << c.w << " x " << c.h;
    }
}

}  // namespace
}  // namespace vexa
