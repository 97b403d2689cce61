// SPDX-License-Identifier: GPL-2.0-or-later
// The translation tables from SDL's key events to PC key codes.
#include "platform/sdl/keymap.h"

#include <array>
#include <cstdint>
#include <utility>

#include "platform/keyboard.h"

namespace vexa {

namespace {

// SDL scancodes are USB usage codes; the PC's differ (SDL's Up is 82, the
// PC's Insert), so every key without a character is listed here.
constexpr std::pair<SDL_Scancode, int> kExtended[] = {
    {SDL_SCANCODE_UP, 72},       {SDL_SCANCODE_DOWN, 80},     {SDL_SCANCODE_LEFT, 75},
    {SDL_SCANCODE_RIGHT, 77},    {SDL_SCANCODE_HOME, 71},     {SDL_SCANCODE_END, 79},
    {SDL_SCANCODE_PAGEUP, 73},   {SDL_SCANCODE_PAGEDOWN, 81}, {SDL_SCANCODE_INSERT, 82},
    {SDL_SCANCODE_DELETE, 83},   {SDL_SCANCODE_F1, 59},       {SDL_SCANCODE_F2, 60},
    {SDL_SCANCODE_F3, 61},       {SDL_SCANCODE_F4, 62},       {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},       {SDL_SCANCODE_F7, 65},       {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67},       {SDL_SCANCODE_F10, 68},      {SDL_SCANCODE_F11, 133},
    {SDL_SCANCODE_F12, 134},
};

// The keypad's second meaning, with Num Lock off.
constexpr std::pair<SDL_Scancode, int> kKeypadExtended[] = {
    {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_8, 72}, {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_4, 75}, {SDL_SCANCODE_KP_6, 77}, {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_KP_3, 81}, {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},
};

// Code page 437 from 128 on, as Unicode; 176-223 (box drawing) cannot be
// typed and are left out.
constexpr std::array<std::uint16_t, 48> kCp437From128 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
};
constexpr std::array<std::uint16_t, 31> kCp437From224 = {
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0,
};

// The code-page-437 byte of a typed character, or -1.
int cp437(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return static_cast<int>(c);
    if (c == 0x00B6) return 20;  // pilcrow
    if (c == 0x00A7) return 21;  // section sign
    if (c == 0x00A0) return 255;  // no-break space (AltGr+Space on some layouts)
    for (std::size_t i = 0; i < kCp437From128.size(); ++i) {
        if (kCp437From128[i] == c) return 128 + static_cast<int>(i);
    }
    for (std::size_t i = 0; i < kCp437From224.size(); ++i) {
        if (kCp437From224[i] == c) return 224 + static_cast<int>(i);
    }
    return -1;
}

KeyDown queued(std::string key) {
    KeyDown down;
    down.key = std::move(key);
    return down;
}

}  // namespace

int pcScanCode(SDL_Scancode scancode) {
    for (const auto& [sdl, pc] : kExtended) {
        if (sdl == scancode) return pc;
    }
    return 0;
}

int keypadScanCode(SDL_Scancode scancode) {
    for (const auto& [sdl, pc] : kKeypadExtended) {
        if (sdl == scancode) return pc;
    }
    return 0;
}

KeyDown translateKeyDown(SDL_Scancode scancode, SDL_Keycode symbol, Uint16 modifiers) {
    // These give no text event, so their codes come from the key itself.
    switch (scancode) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_RETURN2:
        case SDL_SCANCODE_KP_ENTER:
            return queued("\r");
        case SDL_SCANCODE_TAB:
            return queued("\t");
        case SDL_SCANCODE_ESCAPE:
            return queued("\x1b");
        case SDL_SCANCODE_BACKSPACE:
            return queued("\b");
        default:
            break;
    }
    if (const int pc = pcScanCode(scancode); pc != 0) return queued(extendedKey(pc));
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
        if (const int code = cp437(c); code >= 0) keys.push_back(static_cast<char>(code));
    }
    return keys;
}

}  // namespace vexa
