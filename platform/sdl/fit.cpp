// SPDX-License-Identifier: GPL-2.0-or-later
// Fitting the picture into the window.
#include "platform/sdl/fit.h"

#include <algorithm>
#include <cmath>

#include "platform/picture_fit.h"

namespace vexa {

PictureFit fitPicture(int windowWidth, int windowHeight, PictureScaling scaling) {
    if (windowWidth <= 0 || windowHeight <= 0) return {};
    const ViewFit fit = fitPictureInView(windowWidth, windowHeight, 1, scaling);
    // A hair over, so that a whole size computed as 959.9999 stays 960.
    const int w = static_cast<int>(fit.w + 1e-6);
    const int h = static_cast<int>(fit.h + 1e-6);
    return {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h, fit.step};
}

std::vector<SharpTap> sharpTaps(int size, int pictureSize, int step) {
    std::vector<SharpTap> taps(static_cast<std::size_t>(std::max(0, size)));
    if (size <= 0 || pictureSize <= 0) return taps;
    if (step < 1 || size == pictureSize * step) {
        for (int i = 0; i < size; ++i) {
            taps[static_cast<std::size_t>(i)].first = static_cast<int>(static_cast<long long>(i) * pictureSize / size);
        }
        return taps;
    }
    const double stepped = static_cast<double>(pictureSize) * step;
    for (int i = 0; i < size; ++i) {
        // The window pixel's centre on the stepped picture, whose pixel k
        // has its centre at k.
        const double at = std::clamp((i + 0.5) * stepped / size - 0.5, 0.0, stepped - 1);
        const int k = static_cast<int>(std::floor(at));
        const int first = std::min(pictureSize - 1, k / step);
        const int next = std::min(pictureSize - 1, (k + 1) / step);
        const int weight = next == first ? 0 : static_cast<int>(std::lround((at - k) * 256));
        // A weight of 256 is the next pixel alone.
        taps[static_cast<std::size_t>(i)] = weight >= 256 ? SharpTap{next, 0} : SharpTap{first, weight};
    }
    return taps;
}

int windowScale(int screenWidth, int screenHeight) {
    return std::max(1, fitPictureInView(screenWidth, screenHeight, 1, PictureScaling::kWhole).step);
}

}  // namespace vexa
