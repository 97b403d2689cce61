// SPDX-License-Identifier: GPL-2.0-or-later
// SDL's key events as PC key codes: SDL's keys named as the PC key table
// names them and given to the rule the page shares (pcKeyDown), typed text
// through code page 437.
#include "platform/sdl/keymap.h"

#include <utility>

#include "platform/code_page_437.h"
#include "platform/keyboard.h"
#include "platform/pc_keys.h"

namespace vexa {

namespace {

// SDL scancodes are USB usage codes; the PC's differ (SDL's Up is 82, the
// PC's Insert), so each key is named here as the PC key table names it.
constexpr std::pair<SDL_Scancode, std::string_view> kKeyNames[] = {
    {SDL_SCANCODE_RETURN, "Enter"},       {SDL_SCANCODE_RETURN2, "Enter"},
    {SDL_SCANCODE_KP_ENTER, "NumpadEnter"}, {SDL_SCANCODE_TAB, "Tab"},
    {SDL_SCANCODE_ESCAPE, "Escape"},      {SDL_SCANCODE_BACKSPACE, "Backspace"},
    {SDL_SCANCODE_UP, "ArrowUp"},         {SDL_SCANCODE_DOWN, "ArrowDown"},
    {SDL_SCANCODE_LEFT, "ArrowLeft"},     {SDL_SCANCODE_RIGHT, "ArrowRight"},
    {SDL_SCANCODE_HOME, "Home"},          {SDL_SCANCODE_END, "End"},
    {SDL_SCANCODE_PAGEUP, "PageUp"},      {SDL_SCANCODE_PAGEDOWN, "PageDown"},
    {SDL_SCANCODE_INSERT, "Insert"},      {SDL_SCANCODE_DELETE, "Delete"},
    {SDL_SCANCODE_F1, "F1"},              {SDL_SCANCODE_F2, "F2"},
    {SDL_SCANCODE_F3, "F3"},              {SDL_SCANCODE_F4, "F4"},
    {SDL_SCANCODE_F5, "F5"},              {SDL_SCANCODE_F6, "F6"},
    {SDL_SCANCODE_F7, "F7"},              {SDL_SCANCODE_F8, "F8"},
    {SDL_SCANCODE_F9, "F9"},              {SDL_SCANCODE_F10, "F10"},
    {SDL_SCANCODE_F11, "F11"},            {SDL_SCANCODE_F12, "F12"},
    {SDL_SCANCODE_KP_0, "Numpad0"},       {SDL_SCANCODE_KP_1, "Numpad1"},
    {SDL_SCANCODE_KP_2, "Numpad2"},       {SDL_SCANCODE_KP_3, "Numpad3"},
    {SDL_SCANCODE_KP_4, "Numpad4"},       {SDL_SCANCODE_KP_5, "Numpad5"},
    {SDL_SCANCODE_KP_6, "Numpad6"},       {SDL_SCANCODE_KP_7, "Numpad7"},
    {SDL_SCANCODE_KP_8, "Numpad8"},       {SDL_SCANCODE_KP_9, "Numpad9"},
    {SDL_SCANCODE_KP_PERIOD, "NumpadDecimal"},
    // Keys that type: named for what they give with Ctrl or Alt.
    {SDL_SCANCODE_A, "KeyA"},             {SDL_SCANCODE_B, "KeyB"},
    {SDL_SCANCODE_C, "KeyC"},             {SDL_SCANCODE_D, "KeyD"},
    {SDL_SCANCODE_E, "KeyE"},             {SDL_SCANCODE_F, "KeyF"},
    {SDL_SCANCODE_G, "KeyG"},             {SDL_SCANCODE_H, "KeyH"},
    {SDL_SCANCODE_I, "KeyI"},             {SDL_SCANCODE_J, "KeyJ"},
    {SDL_SCANCODE_K, "KeyK"},             {SDL_SCANCODE_L, "KeyL"},
    {SDL_SCANCODE_M, "KeyM"},             {SDL_SCANCODE_N, "KeyN"},
    {SDL_SCANCODE_O, "KeyO"},             {SDL_SCANCODE_P, "KeyP"},
    {SDL_SCANCODE_Q, "KeyQ"},             {SDL_SCANCODE_R, "KeyR"},
    {SDL_SCANCODE_S, "KeyS"},             {SDL_SCANCODE_T, "KeyT"},
    {SDL_SCANCODE_U, "KeyU"},             {SDL_SCANCODE_V, "KeyV"},
    {SDL_SCANCODE_W, "KeyW"},             {SDL_SCANCODE_X, "KeyX"},
    {SDL_SCANCODE_Y, "KeyY"},             {SDL_SCANCODE_Z, "KeyZ"},
    {SDL_SCANCODE_1, "Digit1"},           {SDL_SCANCODE_2, "Digit2"},
    {SDL_SCANCODE_3, "Digit3"},           {SDL_SCANCODE_4, "Digit4"},
    {SDL_SCANCODE_5, "Digit5"},           {SDL_SCANCODE_6, "Digit6"},
    {SDL_SCANCODE_7, "Digit7"},           {SDL_SCANCODE_8, "Digit8"},
    {SDL_SCANCODE_9, "Digit9"},           {SDL_SCANCODE_0, "Digit0"},
    {SDL_SCANCODE_MINUS, "Minus"},        {SDL_SCANCODE_EQUALS, "Equal"},
    {SDL_SCANCODE_LEFTBRACKET, "BracketLeft"}, {SDL_SCANCODE_RIGHTBRACKET, "BracketRight"},
    {SDL_SCANCODE_BACKSLASH, "Backslash"}, {SDL_SCANCODE_SEMICOLON, "Semicolon"},
    {SDL_SCANCODE_APOSTROPHE, "Quote"},   {SDL_SCANCODE_GRAVE, "Backquote"},
    {SDL_SCANCODE_COMMA, "Comma"},        {SDL_SCANCODE_PERIOD, "Period"},
    {SDL_SCANCODE_SLASH, "Slash"},        {SDL_SCANCODE_SPACE, "Space"},
    {SDL_SCANCODE_KP_MINUS, "NumpadSubtract"}, {SDL_SCANCODE_KP_PLUS, "NumpadAdd"},
    {SDL_SCANCODE_KP_MULTIPLY, "NumpadMultiply"}, {SDL_SCANCODE_KP_DIVIDE, "NumpadDivide"},
};

// The key's code (or that it has none) is decided: any text it types is no key.
KeyDown coded(const PcCode& code) {
    KeyDown down;
    down.key = code.key();
    down.swallowsText = true;
    return down;
}

}  // namespace

std::string_view pcKeyName(SDL_Scancode scancode) {
    for (const auto& [sdl, name] : kKeyNames) {
        if (sdl == scancode) return name;
    }
    return {};
}

int keypadScanCode(SDL_Scancode scancode) {
    const PcKey* key = pcKeyOnKeypad(pcKeyName(scancode));
    return key != nullptr ? key->plain.scan : 0;
}

KeyDown translateKeyDown(SDL_Scancode scancode, SDL_Keycode symbol, Uint16 modifiers) {
    const std::string_view name = pcKeyName(scancode);
    // Shift, Ctrl and Alt themselves, and keys a PC does not have: the text decides.
    if (name.empty()) return {};
    PcKeyPress press;
    press.name = name;
    press.shift = (modifiers & KMOD_SHIFT) != 0;
    press.ctrl = (modifiers & KMOD_CTRL) != 0;
    // AltGr is SDL's Mode, or the right Alt on many layouts; the left Alt
    // is always Alt.
    press.alt = (modifiers & (KMOD_ALT | KMOD_MODE)) != 0;
    press.altMayType = (modifiers & (KMOD_RALT | KMOD_MODE)) != 0 && (modifiers & KMOD_LALT) == 0;
    press.meta = (modifiers & KMOD_GUI) != 0;
    // A key's symbol is the character it types alone, or a code SDL made.
    const char32_t own = symbol >= 0 && symbol < 0x110000 ? static_cast<char32_t>(symbol) : 0;
    press.letter = own;
    const PcKeyMeaning meaning = pcKeyDown(press);
    KeyDown down;
    switch (meaning.kind) {
        case PcKeyMeaning::Kind::code:
            return coded(meaning.code);
        case PcKeyMeaning::Kind::typed:
            // The character comes with the text event (or nothing does).
            return down;
        case PcKeyMeaning::Kind::keypad:
            down.keypad = true;
            down.withoutText = meaning.code.key();
            return down;
        case PcKeyMeaning::Kind::altOrTyped:
            down.alt = true;
            down.withoutText = meaning.code.key();
            if (own != 0) down.own = cp437FromTyped(own);
            return down;
    }
    return down;
}

std::string translateText(const char* utf8) {
    std::string keys;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p != 0) {
        // Decode one UTF-8 sequence; a broken one is skipped byte by byte.
        char32_t c = *p;
        int extra = 0;
        if (c >= 0xF0) {
            c &= 0x07;
            extra = 3;
        } else if (c >= 0xE0) {
            c &= 0x0F;
            extra = 2;
        } else if (c >= 0xC0) {
            c &= 0x1F;
            extra = 1;
        } else if (c >= 0x80) {
            ++p;
            continue;
        }
        ++p;
        bool broken = false;
        for (int i = 0; i < extra; ++i) {
            if ((*p & 0xC0) != 0x80) {
                broken = true;
                break;
            }
            c = (c << 6) | (*p & 0x3F);
            ++p;
        }
        if (broken) continue;
        if (const int code = cp437FromTyped(c); code >= 0) keys.push_back(static_cast<char>(code));
    }
    return keys;
}

}  // namespace vexa
