// SPDX-License-Identifier: GPL-2.0-or-later
// The board area as it must look for a game state, built pixel by pixel from
// the layout (grids, cell colours, savings digits, labels) and compared with
// the screen.
#pragma once

#include <string>
#include <vector>

#include "platform/framebuffer.h"
#include "rules/game_state.h"

namespace vexa::testing {

struct ShownMark {
    int textRow = 0;  // 0: no mark on the board
    int textColumn = 0;
    unsigned char character = 0;
    int colour = 0;
};

// Empty when every pixel of text rows 1-19 is as the state says; otherwise
// the first pixel that differs. Savings digits are white.
std::string checkBoardPicture(const Framebuffer& screen, const GameState& state, ShownMark mark = {});

struct ShownText {
    int textRow = 0;
    int textColumn = 0;
    std::string text;
    int colour = 0;
};

// Empty when every pixel of text rows 20-30 shows these texts, each in its
// colour on black, and nothing else; otherwise the first pixel that differs.
std::string checkPanelPicture(const Framebuffer& screen, const std::vector<ShownText>& texts);

// Vertical grid lines' pixel columns of a square's origin, as the layout
// rounds them (half to even).
int gridColumn(int originX, int j);

}  // namespace vexa::testing
