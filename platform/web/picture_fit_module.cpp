// SPDX-License-Identifier: GPL-2.0-or-later
// The picture-fit rule as a small WebAssembly module of its own, so the page
// places its picture by the desktop's rule before the program has loaded.
#include <emscripten.h>

#include "platform/picture_fit.h"

// The picture's left, top, width and height in CSS pixels, for a view of
// `width` x `height` CSS pixels at `pixelRatio` device pixels per CSS pixel.
extern "C" EMSCRIPTEN_KEEPALIVE const double* vexa_fit_picture(double width, double height, double pixelRatio) {
    static double place[4];
    const vexa::ViewFit fit = vexa::fitPictureInView(width, height, pixelRatio);
    place[0] = fit.x;
    place[1] = fit.y;
    place[2] = fit.w;
    place[3] = fit.h;
    return place;
}
