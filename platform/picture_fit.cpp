// SPDX-License-Identifier: GPL-2.0-or-later
// The rule for placing the picture in a view.
#include "platform/picture_fit.h"

#include <algorithm>
#include <cmath>

#include "platform/framebuffer.h"

namespace vexa {

namespace {

// Sizes that are whole up to rounding count as whole.
constexpr double kSlack = 1e-9;

}  // namespace

int pictureStep(double scale) {
    if (scale < 1 - kSlack) return 0;
    const double whole = std::round(scale);
    if (std::abs(scale - whole) < kSlack) return static_cast<int>(whole);
    // The smooth step spreads each edge over scale / step device pixels;
    // what is left of a picture pixel is its core, and it must cover one.
    const double forCore = std::ceil(scale / (scale - 1) - kSlack);
    return static_cast<int>(std::max(std::ceil(scale), std::min<double>(forCore, kLargestPictureStep)));
}

ViewFit fitPictureInView(double width, double height, double pixelRatio, PictureScaling scaling) {
    constexpr double kW = Framebuffer::kWidth;
    constexpr double kH = Framebuffer::kHeight;
    const double ratio = pixelRatio > 0 ? pixelRatio : 1;
    ViewFit fit;
    const double largest = std::min(width * ratio / kW, height * ratio / kH);
    const int whole = static_cast<int>(std::floor(largest + kSlack));
    if (scaling == PictureScaling::kWhole && whole >= 1) {
        fit.step = whole;
        fit.w = kW * whole / ratio;
        fit.h = kH * whole / ratio;
    } else {
        // 4:3 as large as the view allows.
        if (width * kH <= height * kW) {
            fit.w = width;
            fit.h = width * kH / kW;
        } else {
            fit.h = height;
            fit.w = height * kW / kH;
        }
        fit.step = pictureStep(largest);
    }
    fit.x = (width - fit.w) / 2;
    fit.y = (height - fit.h) / 2;
    return fit;
}

}  // namespace vexa
