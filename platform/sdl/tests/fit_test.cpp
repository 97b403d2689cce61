// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of where the picture goes in windows of various sizes.
#include "platform/sdl/fit.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

TEST(FitPictureTest, WholeScalesCentredWithBarsOrFourByThreeBelowOne) {
    struct Case {
        int w, h;
        PictureFit fit;
    };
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
        EXPECT_EQ(fitPicture(c.w, c.h), c.fit) << c.w << " x " << c.h;
    }
}

TEST(FitPictureTest, WindowScaleIsTheLargestWholeNumberThatFitsAtLeastOne) {
    struct Case {
        int w, h, scale;
    };
    const Case cases[] = {
        {1280, 960, 2}, {1600, 1200, 2}, {1920, 1080, 2},  // the height decides
        {1920, 1200, 2}, {2560, 1440, 3}, {3840, 2160, 4},
        {1920, 1440, 3}, {1919, 1440, 2},                   // the width decides
        {1366, 768, 1},  {640, 480, 1},   {320, 200, 1},   {0, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(windowScale(c.w, c.h), c.scale) << c.w << " x " << c.h;
    }
}

}  // namespace
}  // namespace vexa
