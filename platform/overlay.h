// SPDX-License-Identifier: GPL-2.0-or-later
// Something shown over the presented picture that the game's own screen
// never holds: who plays whom on the rows the game leaves black.
#pragma once

#include "framebuffer.h"

namespace vexa {

class Overlay {
public:
    virtual ~Overlay() = default;
    // The first pixel row it covers: it is drawn again whenever what the
    // game changed reaches that far down (a cleared screen).
    virtual int top() const = 0;
    virtual void draw(Framebuffer& shown) const = 0;
};

}  // namespace vexa
