// SPDX-License-Identifier: GPL-2.0-or-later
// A picture crossing to the other screen comes out as it went in, and a
// picture that does not fit draws nothing.
#include "online/picture_runs.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vexa::online {
namespace {

// Sends areas of a drawn screen through encodeArea and drawArea and compares the pixels on the far
// side, then feeds drawArea spoiled pictures that it must refuse. The comparison looks only inside
// the area, whose right and bottom edges are exclusive.
bool sameIn(const Framebuffer& a, const Framebuffer& b, PixelRect area) {
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) return false;
    return true;
}

TEST(PictureRuns, AreasOfADrawnScreenArriveUnchangedAndBadOnesDrawNothing) {
    const auto screen = std::make_unique<Framebuffer>();
    screen->drawBox(10, 10, 300, 200, 4);
    screen->floodFill(50, 50, 9, 4);
    screen->setColour(14);
    screen->locate(5, 3);
    screen->printText("Speler : 1   Worp 6 5", false);
    screen->drawLine(0, 479, 639, 0, 12);
    // The whole screen, an area of 247 by 83, the one-pixel column at the right edge and a single
    // pixel.
    for (const PixelRect area : {PixelRect{0, 0, 640, 480}, PixelRect{3, 7, 250, 90}, PixelRect{639, 0, 640, 480},
                                 PixelRect{17, 64, 18, 65}}) {
        const auto far = std::make_unique<Framebuffer>();
        const Bytes picture = encodeArea(*screen, area);
        const std::optional<PixelRect> drawn = drawArea(picture, *far);
        ASSERT_TRUE(drawn);
        EXPECT_EQ(*drawn, area);
        EXPECT_TRUE(sameIn(*screen, *far, area)) << area.x0 << "," << area.y0;
    }
    // A whole screen of one colour is 19200 runs of 16.
    EXPECT_EQ(encodeArea(Framebuffer{}, {0, 0, 640, 480}).size(), 8u + 640 * 480 / 16);

    // Each spoiled picture but the last is a copy of this one with a single fault, so no other
    // fault can explain its refusal.
    Bytes good = encodeArea(*screen, {3, 7, 250, 90});
    struct Case {
        const char* what;
        Bytes picture;
    };
    Bytes offScreen = good;
    // The high byte comes first: 2 * 256 + 3 = 515, and 515 + 247 = 762 lies beyond 640.
    offScreen[0] = 2;  // x = 515 + 3: past the right edge
    Bytes shortRuns = good;
    shortRuns.pop_back();
    Bytes longRuns = good;
    longRuns.push_back(0xF0);
    Bytes noWidth = good;
    noWidth[4] = noWidth[5] = 0;
    const std::vector<Case> bad = {{"off the screen", offScreen}, {"runs short of the area", shortRuns},
                                   {"runs past the area", longRuns}, {"no width", noWidth}, {"no header", Bytes{0, 1}}};
    for (const Case& c : bad) {
        SCOPED_TRACE(c.what);
        const auto far = std::make_unique<Framebuffer>();
        // Cleared first, so that a change seen below can only come from drawArea.
        far->clearChanged();
        EXPECT_FALSE(drawArea(c.picture, *far));
        EXPECT_FALSE(far->changed());
    }
}

}  // namespace
}  // namespace vexa::online
