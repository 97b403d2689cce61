// SPDX-License-Identifier: GPL-2.0-or-later
// Fitting the picture into the window.
#include "platform/sdl/fit.h"

#include <algorithm>

#include "platform/picture_fit.h"

namespace vexa {

PictureFit fitPicture(int windowWidth, int windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return {};
    const ViewFit fit = fitPictureInView(windowWidth, windowHeight, 1);
    const int w = static_cast<int>(fit.w);
    const int h = static_cast<int>(fit.h);
    return {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h, fit.scale};
}

int windowScale(int screenWidth, int screenHeight) {
    return std::max(1, fitPictureInView(screenWidth, screenHeight, 1).scale);
}

}  // namespace vexa
