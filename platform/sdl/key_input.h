// SPDX-License-Identifier: GPL-2.0-or-later
// SDL's keyboard events, in the order they come, as presses on the game's
// keyboard. Pure: no SDL calls, so the pairing of a key with its text is
// tested without a display.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <string>

#include "platform/keyboard.h"

namespace vexa {

class KeyInput {
public:
    // Presses go nowhere until a keyboard is attached.
    void attach(Keyboard& keyboard) { keyboard_ = &keyboard; }

    // A key went down (`repeat`: held down); Shift, Ctrl and Alt count as
    // they go down, as on a PC. Gives true for the Enter of Alt+Enter, the
    // window's own key, which is neither queued nor counted.
    bool keyDown(SDL_Scancode scancode, SDL_Keycode symbol, Uint16 modifiers, bool repeat);
    // A key came up: a PC gives nothing for it, but what waited for text
    // has none coming.
    void keyUp();
    // Text typed (SDL_TEXTINPUT).
    void text(const char* utf8);
    // The window got the keyboard back: the modifier key downs that follow
    // at once are keys held down elsewhere, not new presses.
    void focusGained();
    // No more events for now.
    void settle();

private:
    // A keypad key or Alt with a key still waiting for its text: without
    // one it is its cursor key or its Alt code.
    void flushPending();

    Keyboard* keyboard_ = nullptr;
    enum class Pending { none, keypad, alt };
    Pending pending_ = Pending::none;
    std::string pendingKey_;
    int pendingOwn_ = -1;
    bool focusArriving_ = false;
    // The last key down may type text, and no text has come since.
    bool textOwed_ = false;
    // The last key down gave its code already: its text is dropped.
    bool swallowText_ = false;
};

}  // namespace vexa
