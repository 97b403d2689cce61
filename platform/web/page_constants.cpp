// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the constants the page and its tests share with the program (the
// timer's rate, the screen's size and text grid, the palette) as the page's
// JavaScript, so they have one home; run at build time.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "platform/framebuffer.h"
#include "platform/palette.h"
#include "platform/pit_time.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: page_constants OUTPUT.js\n";
        return 2;
    }
    std::ofstream out(argv[1]);
    out << "// Made at build time by platform/web/page_constants.cpp from the program's\n"
           "// own constants: change those, not this.\n\n"
           "// The PC timer's input clock in Hz: tone times come in its cycles.\n"
           "var VEXA_PIT_HZ = "
        << vexa::kPitHz
        << ";\n"
           "// The screen in pixels and in text rows and columns.\n"
           "var VEXA_SCREEN = { width: "
        << vexa::Framebuffer::kWidth << ", height: " << vexa::Framebuffer::kHeight
        << ", rows: " << vexa::Framebuffer::kRows << ", columns: " << vexa::Framebuffer::kColumns
        << " };\n"
           "// The 16 colours by palette number, as CSS colours.\n"
           "var VEXA_PALETTE = [";
    for (std::size_t i = 0; i < vexa::kPaletteRgb.size(); ++i) {
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%06x", static_cast<unsigned>(vexa::kPaletteRgb[i]));
        out << (i % 8 == 0 ? "\n  " : " ") << "'" << colour << "',";
    }
    out << "\n];\n";
    out.close();
    if (!out) {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
