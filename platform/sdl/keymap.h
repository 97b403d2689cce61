// SPDX-License-Identifier: GPL-2.0-or-later
// SDL keyboard events as PC key codes. Pure functions of the event fields,
// so they are tested without a display.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <string>

namespace vexa {

// The PC scan code of a key that has no character (cursor keys, Home, End,
// PgUp, PgDn, Insert, Delete, F1-F12, and the keypad ones with Num Lock
// off), or 0.
int pcScanCode(SDL_Scancode scancode, Uint16 modifiers);

// What a key going down means. Every key down counts for "any key"; `key`
// is what to queue, empty when the character comes with the text event
// that follows (letters, digits, punctuation, space) or there is none
// (Shift, Ctrl, Alt, Caps Lock, ...).
struct KeyDown {
    std::string key;
};
KeyDown translateKeyDown(SDL_Scancode scancode, SDL_Keycode symbol, Uint16 modifiers);

// The keys typed as text (UTF-8, as SDL_TEXTINPUT gives it): one
// code-page-437 byte per character; characters without one are left out.
std::string translateText(const char* utf8);

}  // namespace vexa
