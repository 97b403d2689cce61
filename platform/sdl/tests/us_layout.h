// SPDX-License-Identifier: GPL-2.0-or-later
// The symbols SDL gives the keys on a US layout, for tests that run without
// SDL started (SDL_GetKeyFromScancode then knows no layout).
#pragma once

#include <SDL2/SDL_keyboard.h>

namespace vexa {

// Turns a physical key position into its unshifted US symbol without asking SDL, by offset for the
// letter and digit runs, by table for punctuation and control keys.
inline SDL_Keycode usSymbol(SDL_Scancode scancode) {
    // Letters are consecutive in both enumerations, so C, two past A, gives SDLK_c, lower case.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return SDLK_a + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return SDLK_1 + (scancode - SDL_SCANCODE_1);
    switch (scancode) {
        // Scancodes put 0 after 9 but key symbols put it before 1, so the offset above cannot
        // cover it.
        case SDL_SCANCODE_0: return SDLK_0;
        case SDL_SCANCODE_MINUS: return SDLK_MINUS;
        case SDL_SCANCODE_EQUALS: return SDLK_EQUALS;
        case SDL_SCANCODE_LEFTBRACKET: return SDLK_LEFTBRACKET;
        case SDL_SCANCODE_RIGHTBRACKET: return SDLK_RIGHTBRACKET;
        case SDL_SCANCODE_BACKSLASH: return SDLK_BACKSLASH;
        case SDL_SCANCODE_SEMICOLON: return SDLK_SEMICOLON;
        case SDL_SCANCODE_APOSTROPHE: return SDLK_QUOTE;
        case SDL_SCANCODE_GRAVE: return SDLK_BACKQUOTE;
        case SDL_SCANCODE_COMMA: return SDLK_COMMA;
        case SDL_SCANCODE_PERIOD: return SDLK_PERIOD;
        case SDL_SCANCODE_SLASH: return SDLK_SLASH;
        case SDL_SCANCODE_SPACE: return SDLK_SPACE;
        case SDL_SCANCODE_RETURN: return SDLK_RETURN;
        case SDL_SCANCODE_TAB: return SDLK_TAB;
        case SDL_SCANCODE_ESCAPE: return SDLK_ESCAPE;
        case SDL_SCANCODE_BACKSPACE: return SDLK_BACKSPACE;
        // Keys without a character, such as F1 or the arrows, have the scancode with a marker bit
        // set as their symbol.
        default: return SDL_SCANCODE_TO_KEYCODE(scancode);
    }
}

}  // namespace vexa
