// SPDX-License-Identifier: GPL-2.0-or-later
// Who plays whom on the picture's two bottom rows, which the game leaves
// black: light cyan in a cyan frame, as on the browser's page, on row 30
// with the frame reaching up into row 29, clear of the game's last row, 28.
#pragma once

#include <string>

#include "platform/overlay.h"

namespace vexa {

class PlayersLine final : public Overlay {
public:
    explicit PlayersLine(std::string words) : words_(std::move(words)) {}
    int top() const override;
    void draw(Framebuffer& shown) const override;
    const std::string& words() const { return words_; }

private:
    std::string words_;
};

}  // namespace vexa
