// SPDX-License-Identifier: GPL-2.0-or-later
// SDL keyboard events as PC key codes. Pure functions of the event fields,
// so they are tested without a display.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <string>
#include <string_view>

namespace vexa {

// The key's name in the PC key table (platform/pc_keys.h), or empty.
std::string_view pcKeyName(SDL_Scancode scancode);
// The PC scan code of a keypad key's meaning without Num Lock (cursor keys,
// Home, End, PgUp, PgDn, Insert, Delete), or 0.
int keypadScanCode(SDL_Scancode scancode);

// What a key going down means, with Shift, Ctrl and Alt as a PC's keyboard
// gives them. Every key down counts for "any key"; `key` is what to queue,
// empty when the character comes with the text event that follows
// (letters, digits, punctuation, space) or there is none (Shift, Ctrl, Alt,
// Caps Lock, a key that gives nothing with the modifiers held).
struct KeyDown {
    std::string key;
    // A keypad digit or point: a digit when its text follows, else (Num
    // Lock off, or Shift with it on) this key, which may be empty (5).
    // Num Lock as SDL tracks it need not be what the X server applied, so
    // only the text tells.
    bool keypad = false;
    std::string withoutText;
    // The right Alt or AltGr with a key that types: SDL reports AltGr as
    // Right Alt on many layouts, and AltGr is Alt where the layout puts
    // nothing on the key, so the text tells them apart. Text of the key's own
    // character (`own`, code page 437, either case) means Alt: withoutText
    // (the PC's Alt code) is the key, as it is when no text comes. Other
    // text is what AltGr typed.
    bool alt = false;
    int own = -1;
    // The key's code (or that it has none) is decided here: text that an
    // X server still makes of it (Ctrl with a digit) is no key of its own.
    bool swallowsText = false;
};
KeyDown translateKeyDown(SDL_Scancode scancode, SDL_Keycode symbol, Uint16 modifiers);

// The keys typed as text (UTF-8, as SDL_TEXTINPUT gives it): one
// code-page-437 byte per character; characters without one are left out.
std::string translateText(const char* utf8);

}  // namespace vexa
