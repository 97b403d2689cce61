// SPDX-License-Identifier: GPL-2.0-or-later
// Where the 640 x 480 picture goes in a view of any size; the desktop's
// window and the browser's page both place it by this rule.
#pragma once

namespace vexa {

// How the picture is scaled into its view.
enum class PictureScaling {
    // As large as the view allows at 4:3: whole-multiple nearest-neighbour
    // scaling (`step`), then a smooth step to the final size, so every
    // picture pixel keeps a sharp core in its own colour.
    kFill,
    // Only whole multiples, black bars around.
    kWhole,
};

// The picture's place in a view: whole pixels in the desktop's window
// (int), CSS pixels in the browser (double).
template <typename Unit>
struct PicturePlace {
    Unit x{};
    Unit y{};
    Unit w{};
    Unit h{};
    // The whole multiple of the nearest-neighbour step, in device pixels per
    // picture pixel; the picture is exactly that large when `w` is
    // `step` x 640 device pixels, and is smoothly scaled from it otherwise.
    // 0 when scaled down below one device pixel per picture pixel.
    int step = 0;

    bool operator==(const PicturePlace&) const = default;
};
using ViewFit = PicturePlace<double>;

// The largest step the rule picks for a sharp core: a larger one would
// cost the page a canvas of more than 3200 x 2400.
inline constexpr int kLargestPictureStep = 5;

// The place of the picture in a view of `width` x `height` units at
// `pixelRatio` device pixels per unit, centred. kWhole: the largest whole
// number of device pixels per picture pixel that fits. kFill: as large as
// fits at 4:3, with the smallest step s at or above the final scale f that
// leaves each picture pixel f * (s - 1) / s >= 1 device pixels of its own
// colour (at most kLargestPictureStep unless f needs more). Either way a
// view too small for one device pixel per picture pixel gets the picture
// scaled down to fit, its 4:3 shape kept, step 0.
ViewFit fitPictureInView(double width, double height, double pixelRatio,
                         PictureScaling scaling = PictureScaling::kFill);

// The step for a final scale of `scale` device pixels per picture pixel,
// by the rule above.
int pictureStep(double scale);

}  // namespace vexa
