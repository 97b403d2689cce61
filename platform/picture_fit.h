// SPDX-License-Identifier: GPL-2.0-or-later
// Where the 640 x 480 picture goes in a view of any size; the desktop's
// window and the browser's page both place it by this rule.
#pragma once

namespace vexa {

// The picture's place in a view, in the view's units.
struct ViewFit {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    // Device pixels per picture pixel; 0 when scaled down.
    int scale = 0;
};

// The largest whole number of device pixels per picture pixel that fits a
// view of `width` x `height` units at `pixelRatio` device pixels per unit,
// centred; a view too small for one gets the picture scaled down to fit,
// its 4:3 shape kept.
ViewFit fitPictureInView(double width, double height, double pixelRatio);

}  // namespace vexa
