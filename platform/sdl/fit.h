// SPDX-License-Identifier: GPL-2.0-or-later
// Where the 640 x 480 picture goes in a window of any size, in whole
// window pixels, and which picture pixels each window pixel shows.
#pragma once

#include <vector>

#include "platform/picture_fit.h"

namespace vexa {

// The picture's place in the window by the rule of platform/picture_fit.h,
// rounded down to whole pixels and centred with black bars; a window smaller
// than the picture gets it scaled down with its 4:3 shape kept (step 0).
using PictureFit = PicturePlace<int>;

PictureFit fitPicture(int windowWidth, int windowHeight, PictureScaling scaling = PictureScaling::kFill);

// What one window column (or row) shows: picture column `first`, or, with
// `weight` > 0, `first` blended with `first + 1` by weight / 256. Scaling
// the picture by a whole step nearest-neighbour and then bilinearly to the
// window's size ("sharp bilinear") gives exactly these.
struct SharpTap {
    int first = 0;
    int weight = 0;

    bool operator==(const SharpTap&) const = default;
};

// The taps of `size` window pixels showing `pictureSize` picture pixels
// through a nearest-neighbour step of `step` (below 1: straight nearest
// neighbour, for a picture scaled down).
std::vector<SharpTap> sharpTaps(int size, int pictureSize, int step);

// The window's scale when it is not full screen: the largest whole number
// by which the picture fits the screen's usable area, at least 1.
int windowScale(int screenWidth, int screenHeight);

}  // namespace vexa
