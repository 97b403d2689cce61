// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing the players line over the presented picture.
#include "seats/players_line.h"

namespace vexa {

namespace {

constexpr int kPlayersRow = 30;
constexpr int kPlayersTop = (kPlayersRow - 1) * Framebuffer::kCellHeight - 2;
constexpr int kPlayersColour = 11;
constexpr int kPlayersFrameColour = 3;

}  // namespace

int PlayersLine::top() const { return kPlayersTop; }

void PlayersLine::draw(Framebuffer& shown) const {
    const int length = static_cast<int>(words_.size());
    // Columns count from 1. With 80 columns, 20 characters start at 31 and end at 50; an odd
    // leftover column falls on the right.
    const int column = (Framebuffer::kColumns - length) / 2 + 1;
    const int left = (column - 1) * Framebuffer::kCellWidth;
    const int right = left + length * Framebuffer::kCellWidth;
    shown.setColour(kPlayersColour);
    shown.locate(kPlayersRow, column);
    shown.printText(words_, false);
    // `right` is one pixel past the text, so +5 matches the 6 pixels taken on the left.
    shown.drawBox(left - 6, kPlayersTop, right + 5, Framebuffer::kHeight - 1, kPlayersFrameColour);
}

}  // namespace vexa
