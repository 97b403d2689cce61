// SPDX-License-Identifier: GPL-2.0-or-later
// Where the 640 x 480 picture goes in a view of any size; the desktop's
// window and the browser's page both place it by this rule.
#pragma once

namespace vexa {

// The picture's place in a view: whole pixels in the desktop's window
// (int), CSS pixels in the browser (double).
template <typename Unit>
struct PicturePlace {
    Unit x{};
    Unit y{};
    Unit w{};
    Unit h{};
    // Device pixels per picture pixel; 0 when scaled down.
    int scale = 0;

    bool operator==(const PicturePlace&) const = default;
};
using ViewFit = PicturePlace<double>;

// The largest whole number of device pixels per picture pixel that fits a
// view of `width` x `height` units at `pixelRatio` device pixels per unit,
// centred; a view too small for one gets the picture scaled down to fit,
// its 4:3 shape kept.
ViewFit fitPictureInView(double width, double height, double pixelRatio);

}  // namespace vexa
