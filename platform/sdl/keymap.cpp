// SPDX-License-Identifier: GPL-2.0-or-later
// SDL's key events as PC key codes: SDL's keys named as the PC key table
// names them, typed text through code page 437.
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
};

KeyDown queued(std::string key) {
    KeyDown down;
    down.key = std::move(key);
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
    // These give no text event, so their codes come from the key itself.
    if (const PcKey* key = findPcKey(pcKeyName(scancode)); key != nullptr) return queued(key->plain.key());
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_PERIOD) {
        const int pc = keypadScanCode(scancode);
        KeyDown down;
        down.keypad = true;
        if (pc != 0) down.withoutText = extendedKey(pc);
        return down;
    }
    // Ctrl with a letter types a control code on a PC; SDL sends no text for it.
    const bool ctrlOnly = (modifiers & KMOD_CTRL) != 0 &&
                          (modifiers & (KMOD_ALT | KMOD_GUI | KMOD_MODE)) == 0;
    if (ctrlOnly && symbol >= SDLK_a && symbol <= SDLK_z) {
        return queued(std::string(1, static_cast<char>(symbol - SDLK_a + 1)));
    }
    // The other Ctrl keys of a PC whose text the X server turns into a
    // control code, which SDL drops. Not with Shift: a layout's shifted
    // character there may come as text.
    if (ctrlOnly && (modifiers & KMOD_SHIFT) == 0) {
        switch (symbol) {
            case SDLK_SPACE:
                return queued(" ");
            case SDLK_LEFTBRACKET:
                return queued("\x1b");
            case SDLK_BACKSLASH:
                return queued("\x1c");
            case SDLK_RIGHTBRACKET:
                return queued("\x1d");
            default:
                break;
        }
    }
    return {};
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
