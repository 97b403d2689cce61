// SPDX-License-Identifier: GPL-2.0-or-later
// Fitting the picture into the window.
#include "platform/sdl/fit.h"

#include <algorithm>

#include "platform/framebuffer.h"

namespace vexa {

PictureFit fitPicture(int windowWidth, int windowHeight) {
    constexpr int kW = Framebuffer::kWidth;
    constexpr int kH = Framebuffer::kHeight;
    if (windowWidth <= 0 || windowHeight <= 0) return {};
    const int scale = std::min(windowWidth / kW, windowHeight / kH);
    int w = kW * scale;
    int h = kH * scale;
    if (scale == 0) {
        // 4:3 as large as the window allows.
        if (windowWidth * kH <= windowHeight * kW) {
            w = windowWidth;
            h = windowWidth * kH / kW;
        } else {
            h = windowHeight;
            w = windowHeight * kW / kH;
        }
    }
    return {(windowWidth - w) / 2, (windowHeight - h) / 2, w, h, scale};
}

int windowScale(int screenWidth, int screenHeight) {
    return std::max(1, std::min(screenWidth / Framebuffer::kWidth, screenHeight / Framebuffer::kHeight));
}

}  // namespace vexa
