// SPDX-License-Identifier: GPL-2.0-or-later
// The browser backend: the picture on a canvas, keys from key events, tones
// on WebAudio and the page's steady clock, all through the page script.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/computer_option.h"
#include "platform/framebuffer.h"
#include "platform/random_source.h"

namespace vexa {

class WebBackend final : public Backend {
public:
    WebBackend();

    void attach(Keyboard& keyboard) override;
    PitCycles now() override;
    PitCycles timeOfDayOrigin() override { return origin_; }
    void present(const Framebuffer& screen) override;
    PitCycles nextFrame() override;
    void waitUntil(PitCycles deadline, const std::function<bool()>& wakeWhen) override;
    void playTones(std::span<const TonePart> parts) override;
    void silence() override;
    void restoreDisplay() override {}  // the last picture stays on the page
    RandomSource& random() override { return random_; }

    // Shows the start screen, two players or against the computer, and
    // sleeps until the player chooses by key or click; that press opens the
    // sound and is not handed to the game. Gives whom the computer plays
    // (nobody for two players); the page then says so on the picture's bottom rows.
    ComputerOption waitForStart();

private:
    // Moves the key presses the page collected into the keyboard.
    void takeKeys();

    Keyboard* keyboard_ = nullptr;
    PitCycles origin_ = 0;
    SeededRandom random_;
    // The canvas picture as RGBA words, shared with the page script.
    std::vector<std::uint32_t> rgba_;
};

// The start screen's two choices, by text row.
inline constexpr int kTwoPlayersRow = 15;
inline constexpr int kComputerRow = 17;
inline constexpr std::string_view kTwoPlayersText = "1  twee spelers";

// The start screen, drawn with the console's own font and colours: the
// computer's choice as `offered` plays it, and in yellow when it is the one
// any key takes.
void drawStartScreen(Framebuffer& screen, ComputerPlays offered, bool computerFirst);

}  // namespace vexa
