// SPDX-License-Identifier: GPL-2.0-or-later
// The browser backend: the picture on a canvas, keys from key events, tones
// on WebAudio and the page's steady clock, all through the page script.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/framebuffer.h"
#include "platform/random_source.h"

namespace vexa {

// The page's first press: the character a key gave (0 for a key that
// gives none, or a click) and the picture's text row a click or tap
// pointed at (0 for a key, or off the picture).
struct StartPress {
    int key = 0;
    int row = 0;
    int column = 0;  // the text column, with the row
};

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

    // The page's own means around the picture, for the start screen and
    // the players line that the program puts together.
    // What the address asks for: ?computer= as 1, 2 or 3 (both), 0 for
    // nothing; ?level= as 0, 1 or 2, -1 for nothing.
    int offeredComputer();
    int offeredLevel();
    // Sleeps until the first key press or click of the page, which opens
    // the sound and is not handed to the game, and gives it.
    StartPress waitForStartPress();
    // A game with someone far away (online.js). The page was opened from
    // an invitation: it plays the other's game as player 2.
    bool joiningFarAway();
    // Shows the link to send and sleeps until the friend is there; the
    // friend's keys then come in as player 2's. Without a broker the page
    // says so and it sleeps on. `again`: the game kept from before a
    // reload, with its link and its friend, who comes back on his own.
    void inviteFarAway(bool again = false);
    // The saved game is one with someone far away (its link is kept beside it).
    bool farAwayGameKept();
    // The saved game is another now: its link goes.
    void forgetFarAwayGame();
    // The page that joined: shows the inviting page's pictures and sends
    // its keys until that game is over. Gives its exit status.
    int showFarAwayGame();
    // Who plays whom, under the picture and in the page's title; nothing
    // for an empty text.
    void showPlayers(const std::string& text);
    // Text for the page's screen reader (reader.js): `kind` says what it is
    // ("say", "board", "anykey", or one of the page's own words by name).
    void tellReader(const char* kind, const std::string& text);
    // What the game lets the players do now, for the page's buttons and
    // taps (a JSON object, app/page_moments.h).
    void showMoment(const std::string& json);

private:
    // Moves the key presses the page collected into the keyboard.
    void takeKeys();

    Keyboard* keyboard_ = nullptr;
    PitCycles origin_ = 0;
    SeededRandom random_;
    // The canvas picture as RGBA words, shared with the page script.
    std::vector<std::uint32_t> rgba_;
};

}  // namespace vexa
