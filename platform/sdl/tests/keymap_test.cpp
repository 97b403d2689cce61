// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the SDL key events as PC key codes: every key of the PC key
// table reached, codes a PC is known to give, text as code page 437.
#include "platform/sdl/keymap.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "platform/pc_keys.h"

namespace vexa {
namespace {

// Every SDL scancode, for the properties that must hold whatever the key.
std::vector<SDL_Scancode> allScancodes() {
    std::vector<SDL_Scancode> all;
    for (int i = 0; i < SDL_NUM_SCANCODES; ++i) all.push_back(static_cast<SDL_Scancode>(i));
    return all;
}

TEST(KeymapTest, EveryKeyOfThePcTableIsAnSdlKeyAndGivesItsCodeWhateverNumLockAndShiftSay) {
    for (const PcKey& key : kPcKeys) {
        int found = 0;
        for (const SDL_Scancode sdl : allScancodes()) {
            if (pcKeyName(sdl) != key.name) continue;
            ++found;
            for (const int modifiers : {0, static_cast<int>(KMOD_NUM), KMOD_NUM | KMOD_LSHIFT}) {
                EXPECT_EQ(translateKeyDown(sdl, SDL_GetKeyFromScancode(sdl), static_cast<Uint16>(modifiers)).key,
                          key.plain.key())
                    << SDL_GetScancodeName(sdl) << " mod " << modifiers;
            }
        }
        EXPECT_GE(found, 1) << key.name << " has no SDL key";
    }
    // And every SDL key named is in the table or on the keypad.
    for (const SDL_Scancode sdl : allScancodes()) {
        const std::string_view name = pcKeyName(sdl);
        if (name.empty()) continue;
        EXPECT_TRUE(findPcKey(name) != nullptr || name.starts_with("Numpad")) << name;
    }
}

TEST(KeymapTest, KeypadKeysWaitForTheirTextWhateverNumLockSays) {
    // Without Num Lock a keypad key is the cursor key printed on it.
    struct Row {
        SDL_Scancode keypad;
        SDL_Scancode cursor;  // SDL_SCANCODE_UNKNOWN: none (5)
    };
    const Row rows[] = {
        {SDL_SCANCODE_KP_7, SDL_SCANCODE_HOME},   {SDL_SCANCODE_KP_8, SDL_SCANCODE_UP},
        {SDL_SCANCODE_KP_9, SDL_SCANCODE_PAGEUP}, {SDL_SCANCODE_KP_4, SDL_SCANCODE_LEFT},
        {SDL_SCANCODE_KP_5, SDL_SCANCODE_UNKNOWN}, {SDL_SCANCODE_KP_6, SDL_SCANCODE_RIGHT},
        {SDL_SCANCODE_KP_1, SDL_SCANCODE_END},    {SDL_SCANCODE_KP_2, SDL_SCANCODE_DOWN},
        {SDL_SCANCODE_KP_3, SDL_SCANCODE_PAGEDOWN}, {SDL_SCANCODE_KP_0, SDL_SCANCODE_INSERT},
        {SDL_SCANCODE_KP_PERIOD, SDL_SCANCODE_DELETE},
    };
    for (const Row& row : rows) {
        const std::string cursor = row.cursor == SDL_SCANCODE_UNKNOWN
                                       ? ""
                                       : translateKeyDown(row.cursor, SDL_GetKeyFromScancode(row.cursor), KMOD_NONE).key;
        EXPECT_EQ(keypadScanCode(row.keypad), cursor.empty() ? 0 : static_cast<unsigned char>(cursor[1]))
            << SDL_GetScancodeName(row.keypad);
        // Shift with Num Lock on gives the cursor key too, so Num Lock
        // alone cannot decide: nothing is queued at the key down.
        for (const int modifiers : {0, static_cast<int>(KMOD_NUM), KMOD_NUM | KMOD_LSHIFT}) {
            const KeyDown down =
                translateKeyDown(row.keypad, SDL_GetKeyFromScancode(row.keypad), static_cast<Uint16>(modifiers));
            EXPECT_EQ(down.key, "") << SDL_GetScancodeName(row.keypad);
            EXPECT_TRUE(down.keypad) << SDL_GetScancodeName(row.keypad);
            EXPECT_EQ(down.withoutText, cursor) << SDL_GetScancodeName(row.keypad);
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
        // Keys without a character: 0, then the PC's scan code.
        {SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, extendedKey(72)},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, extendedKey(75)},
        {SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, extendedKey(83)},
        {SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, extendedKey(59)},
        {SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, extendedKey(68)},
        {SDL_SCANCODE_F12, SDLK_F12, KMOD_LSHIFT, extendedKey(134)},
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
