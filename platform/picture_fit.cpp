// SPDX-License-Identifier: GPL-2.0-or-later
// The rule for placing the picture in a view.
#include "platform/picture_fit.h"

#include <algorithm>
#include <cmath>

#include "platform/framebuffer.h"

namespace vexa {

ViewFit fitPictureInView(double width, double height, double pixelRatio) {
    constexpr double kW = Framebuffer::kWidth;
    constexpr double kH = Framebuffer::kHeight;
    const double ratio = pixelRatio > 0 ? pixelRatio : 1;
    ViewFit fit;
    fit.scale = static_cast<int>(std::floor(std::min(width * ratio / kW, height * ratio / kH)));
    if (fit.scale >= 1) {
        fit.w = kW * fit.scale / ratio;
        fit.h = kH * fit.scale / ratio;
    } else {
        // 4:3 as large as the view allows.
        fit.scale = 0;
        if (width * kH <= height * kW) {
            fit.w = width;
            fit.h = width * kH / kW;
        } else {
            fit.h = height;
            fit.w = height * kW / kH;
        }
    }
    fit.x = (width - fit.w) / 2;
    fit.y = (height - fit.h) / 2;
    return fit;
}

}  // namespace vexa
