// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the SDL key events as PC key codes, row by row.
#include "platform/sdl/keymap.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"

namespace vexa {
namespace {

TEST(KeymapTest, KeysWithoutACharacterGiveTheirPcScanCodes) {
    struct Row {
        SDL_Scancode sdl;
        int pc;
    };
    const Row rows[] = {
        {SDL_SCANCODE_UP, 72},       {SDL_SCANCODE_DOWN, 80},     {SDL_SCANCODE_LEFT, 75},
        {SDL_SCANCODE_RIGHT, 77},    {SDL_SCANCODE_HOME, 71},     {SDL_SCANCODE_END, 79},
        {SDL_SCANCODE_PAGEUP, 73},   {SDL_SCANCODE_PAGEDOWN, 81}, {SDL_SCANCODE_INSERT, 82},
        {SDL_SCANCODE_DELETE, 83},   {SDL_SCANCODE_F1, 59},       {SDL_SCANCODE_F2, 60},
        {SDL_SCANCODE_F3, 61},       {SDL_SCANCODE_F4, 62},       {SDL_SCANCODE_F5, 63},
        {SDL_SCANCODE_F6, 64},       {SDL_SCANCODE_F7, 65},       {SDL_SCANCODE_F8, 66},
        {SDL_SCANCODE_F9, 67},       {SDL_SCANCODE_F10, 68},      {SDL_SCANCODE_F11, 133},
        {SDL_SCANCODE_F12, 134},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(translateKeyDown(row.sdl, SDL_GetKeyFromScancode(row.sdl), KMOD_NONE).key,
                  extendedKey(row.pc))
            << SDL_GetScancodeName(row.sdl);
        // The same with Num Lock on or Shift held.
        EXPECT_EQ(translateKeyDown(row.sdl, SDL_GetKeyFromScancode(row.sdl), KMOD_NUM | KMOD_LSHIFT).key,
                  extendedKey(row.pc))
            << SDL_GetScancodeName(row.sdl);
    }
}

TEST(KeymapTest, KeypadKeysWaitForTheirTextWhateverNumLockSays) {
    struct Row {
        SDL_Scancode sdl;
        int pc;
    };
    const Row rows[] = {
        {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_8, 72}, {SDL_SCANCODE_KP_9, 73},
        {SDL_SCANCODE_KP_4, 75}, {SDL_SCANCODE_KP_6, 77}, {SDL_SCANCODE_KP_1, 79},
        {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_KP_3, 81}, {SDL_SCANCODE_KP_0, 82},
        {SDL_SCANCODE_KP_PERIOD, 83}, {SDL_SCANCODE_KP_5, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(keypadScanCode(row.sdl), row.pc) << SDL_GetScancodeName(row.sdl);
        // Shift with Num Lock on gives the cursor key too, so Num Lock
        // alone cannot decide: nothing is queued at the key down.
        for (const int modifiers : {0, static_cast<int>(KMOD_NUM), KMOD_NUM | KMOD_LSHIFT}) {
            const KeyDown down = translateKeyDown(row.sdl, SDL_GetKeyFromScancode(row.sdl), static_cast<Uint16>(modifiers));
            EXPECT_EQ(down.key, "") << SDL_GetScancodeName(row.sdl);
            EXPECT_TRUE(down.keypad) << SDL_GetScancodeName(row.sdl);
            EXPECT_EQ(down.withoutText, row.pc != 0 ? extendedKey(row.pc) : "") << SDL_GetScancodeName(row.sdl);
        }
    }
    // The keys around it are no such keys.
    EXPECT_FALSE(translateKeyDown(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM).keypad);
    EXPECT_FALSE(translateKeyDown(SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NUM).keypad);
    EXPECT_FALSE(translateKeyDown(SDL_SCANCODE_1, SDLK_1, KMOD_NONE).keypad);
}

TEST(KeymapTest, KeyDownQueuesOnlyKeysThatSendNoText) {
    struct Row {
        SDL_Scancode sdl;
        SDL_Keycode symbol;
        Uint16 modifiers;
        std::string key;
    };
    const Row rows[] = {
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, "\r"},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, "\r"},
        {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, "\t"},
        {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, "\t"},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, "\x1b"},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, "\b"},
        // Characters come with SDL_TEXTINPUT; queuing them here too would double them.
        {SDL_SCANCODE_A, SDLK_a, KMOD_NONE, ""},
        {SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, ""},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, ""},
        {SDL_SCANCODE_1, SDLK_1, KMOD_NONE, ""},
        // Ctrl and a letter: the PC's control code, for which SDL sends no text.
        {SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, "\x03"},
        {SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL | KMOD_LSHIFT, "\x1a"},
        {SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL | KMOD_RALT, ""},  // AltGr on some layouts
        // Ctrl and these give no text either; a PC gives their control codes.
        {SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_LCTRL, " "},
        {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, KMOD_RCTRL, "\x1b"},
        {SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, KMOD_LCTRL, "\x1c"},
        {SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, KMOD_LCTRL, "\x1d"},
        {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, KMOD_LCTRL | KMOD_LSHIFT, ""},
        // Ctrl and "-" or "1" comes as text: queued then, not here as well.
        {SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_LCTRL, ""},
        {SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL, ""},
        // Modifiers and locks alone: nothing to queue.
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, ""},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, ""},
        {SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, ""},
        {SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, KMOD_NONE, ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(translateKeyDown(row.sdl, row.symbol, row.modifiers).key, row.key)
            << SDL_GetScancodeName(row.sdl) << " mod " << row.modifiers;
    }
}

TEST(KeymapTest, TextBecomesCodePage437Bytes) {
    struct Row {
        const char* utf8;
        std::string keys;
    };
    const Row rows[] = {
        {"a", "a"},
        {"A", "A"},
        {" ", " "},
        {"~", "~"},
        {"12", "12"},              // several characters in one event
        {"\xC3\xA9", "\x82"},      // é
        {"\xC3\xBC", "\x81"},      // ü
        {"\xC3\xA7", "\x87"},      // ç
        {"\xC2\xA3", "\x9C"},      // £
        {"\xC2\xB5", "\xE6"},      // µ
        {"\xC2\xB2", "\xFD"},      // ²
        {"\xC2\xB0", "\xF8"},      // °
        {"\xC2\xA7", "\x15"},      // §
        {"\xC2\xA0", "\xFF"},      // no-break space, the last of the table
        {"\xE2\x82\xAC", ""},      // € is not in code page 437
        {"\xF0\x9F\x99\x82", ""},  // nor is an emoji
        {"\x7F", ""},              // DEL is no character
        {"\xC3" "a", "a"},         // a broken sequence is skipped
        {"\xA9" "b", "b"},
        {"", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(translateText(row.utf8), row.keys) << row.utf8;
    }
}

}  // namespace
}  // namespace vexa
