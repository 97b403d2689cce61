// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the rule that places the picture in a view: whole device pixels
// per picture pixel, centred, scaled down below one.
#include "platform/picture_fit.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

TEST(PictureFitTest, LargestWholeScaleInDevicePixelsCentredOrScaledDownToFit) {
    struct Case {
        double width, height, ratio;
        ViewFit fit;
    };
    const Case cases[] = {
        {640, 480, 1, {0, 0, 640, 480, 1}},
        {1920, 1080, 1, {320, 60, 1280, 960, 2}},
        {1300, 1000, 1, {10, 20, 1280, 960, 2}},
        {1279, 959, 1, {319.5, 239.5, 640, 480, 1}},
        // HiDPI: whole device pixels per picture pixel.
        {1280, 720, 2, {160, 0, 960, 720, 3}},
        {800, 600, 1.5, {400 - 320 / 1.5, 140, 640 / 1.5, 320, 1}},
        {1000, 800, 1.5, {500 - 640 / 1.5, 80, 1280 / 1.5, 640, 2}},
        // Smaller than the picture: scaled down to fit, aspect kept.
        {320, 480, 1, {0, 120, 320, 240, 0}},
        {400, 200, 1, {66.66666666666666, 0, 266.6666666666667, 200, 0}},
        // A ratio the browser cannot give counts as one.
        {1920, 1080, 0, {320, 60, 1280, 960, 2}},
    };
    for (const Case& c : cases) {
        const ViewFit fit = fitPictureInView(c.width, c.height, c.ratio);
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.ratio);
        EXPECT_NEAR(fit.x, c.fit.x, 1e-9);
        EXPECT_NEAR(fit.y, c.fit.y, 1e-9);
        EXPECT_NEAR(fit.w, c.fit.w, 1e-9);
        EXPECT_NEAR(fit.h, c.fit.h, 1e-9);
        EXPECT_EQ(fit.scale, c.fit.scale);
    }
}

}  // namespace
}  // namespace vexa
