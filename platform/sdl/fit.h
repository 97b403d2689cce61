// SPDX-License-Identifier: GPL-2.0-or-later
// Where the 640 x 480 picture goes in a window of any size, in whole
// window pixels.
#pragma once

#include "platform/picture_fit.h"

namespace vexa {

// The picture's place in the window by the rule of platform/picture_fit.h,
// rounded down to whole pixels: whole-number scaling where it fits, centred
// with black bars; a window smaller than the picture gets it scaled down
// with its 4:3 shape kept (scale 0).
using PictureFit = PicturePlace<int>;

PictureFit fitPicture(int windowWidth, int windowHeight);

// The window's scale when it is not full screen: the largest whole number
// by which the picture fits the screen's usable area, at least 1.
int windowScale(int screenWidth, int screenHeight);

}  // namespace vexa
