// SPDX-License-Identifier: GPL-2.0-or-later
// The probe's known picture and tune, shared by the probe and the test that
// checks them in a real window.
#pragma once

namespace vexa::probe {

// Notes of length 16 in octave 2 (262, 330, 392 Hz), a pause of length
// 16, then the C an octave up (523 Hz).
inline constexpr const char* kTune = "o2l16cegp16>c";
// Eight eighth notes of different pitches, 262 Hz up to 523 Hz: 2 s long.
inline constexpr const char* kLongTune = "o2l8cdefgab>c";
inline constexpr int kLongTunePitches[] = {262, 294, 330, 349, 392, 440, 494, 523};
// Three sixteenth notes above those: 1047, 1319 and 1568 Hz.
inline constexpr const char* kLaterTune = "o4l16ceg";
inline constexpr int kLaterTunePitches[] = {1047, 1319, 1568};

// Draws on a Console or straight on a Framebuffer (both have these calls),
// so the test renders exactly what the probe should show.
template <typename Screen>
void drawPicture(Screen& screen) {
    // A frame on the picture's outermost pixels shows where its edges land.
    screen.drawBox(0, 0, 639, 479, 15);
    screen.setColour(15);
    screen.locate(2, 3);
    screen.printText("VEXA probe", false);
    // Every colour as a filled box, each outlined in its own colour.
    for (int colour = 0; colour < 16; ++colour) {
        const double x = 12 + colour * 38.5;
        screen.drawBox(x, 60, x + 30, 130, colour);
        screen.floodFill(x + 10, 90, colour, colour);
    }
    screen.drawLine(10, 470, 630, 150, 14);
    screen.drawLine(320, 140, 320, 460, 9);
    screen.setColour(10);
    screen.locate(30, 71);
    screen.printText("0123456789", false);
}

}  // namespace vexa::probe
