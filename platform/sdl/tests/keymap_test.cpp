// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the SDL key events as PC key codes: every key of the PC key
// table reached, codes a PC is known to give, text as code page 437.
#include "platform/sdl/keymap.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/code_page_437.h"
#include "platform/keyboard.h"
#include "platform/pc_keys.h"
#include "platform/sdl/tests/us_layout.h"
#include "platform/tests/pc_key_cases.h"

namespace vexa {
namespace {

// Every SDL scancode, for the properties that must hold whatever the key.
std::vector<SDL_Scancode> allScancodes() {
    std::vector<SDL_Scancode> all;
    for (int i = 0; i < SDL_NUM_SCANCODES; ++i) all.push_back(static_cast<SDL_Scancode>(i));
    return all;
}

// What a key down gives when no text follows it (the right Alt with a key
// that types waits for its text, which may be AltGr's).
std::string codeOf(const KeyDown& down) { return down.alt ? down.withoutText : down.key; }

// The SDL key that the PC key table calls `name`.
SDL_Scancode scancodeNamed(std::string_view name) {
    for (const SDL_Scancode sdl : allScancodes()) {
        if (pcKeyName(sdl) == name) return sdl;
    }
    return SDL_SCANCODE_UNKNOWN;
}

TEST(KeymapTest, EveryKeyOfThePcTableIsAnSdlKeyAndGivesTheCodeItsModifiersChoose) {
    // Num Lock changes nothing here; Ctrl goes over Shift and Alt over
    // both, also with Ctrl (Ctrl+Alt+Tab is Alt+Tab); AltGr (Mode) is Alt
    // on these keys; the Windows key is the layout's and gives the key's
    // own code.
    struct Held {
        int modifiers;
        PcShift column;
    };
    const Held helds[] = {
        {KMOD_NONE, PcShift::plain},         {KMOD_NUM, PcShift::plain},
        {KMOD_NUM | KMOD_LSHIFT, PcShift::shift}, {KMOD_RSHIFT, PcShift::shift},
        {KMOD_LCTRL, PcShift::ctrl},         {KMOD_RCTRL | KMOD_LSHIFT, PcShift::ctrl},
        {KMOD_LALT, PcShift::alt},           {KMOD_RALT | KMOD_LSHIFT | KMOD_NUM, PcShift::alt},
        {KMOD_LCTRL | KMOD_LALT, PcShift::alt}, {KMOD_RCTRL | KMOD_RALT, PcShift::alt},
        {KMOD_MODE, PcShift::alt},           {KMOD_MODE | KMOD_LCTRL, PcShift::alt},
        {KMOD_LGUI | KMOD_LCTRL, PcShift::plain},
    };
    for (const PcKey& key : kPcKeys) {
        int found = 0;
        for (const SDL_Scancode sdl : allScancodes()) {
            if (pcKeyName(sdl) != key.name) continue;
            ++found;
            for (const Held& held : helds) {
                const KeyDown down = translateKeyDown(sdl, usSymbol(sdl), static_cast<Uint16>(held.modifiers));
                EXPECT_EQ(down.key, key.with(held.column).key()) << SDL_GetScancodeName(sdl) << " mod " << held.modifiers;
                EXPECT_TRUE(down.swallowsText) << SDL_GetScancodeName(sdl);
            }
        }
        EXPECT_GE(found, 1) << key.name << " has no SDL key";
    }
    // Every key that types has an SDL key too, and gives its Ctrl and Alt
    // codes; Ctrl with a letter its control code.
    for (const PcTypingKey& key : kPcTypingKeys) {
        const SDL_Scancode sdl = scancodeNamed(key.name);
        ASSERT_NE(sdl, SDL_SCANCODE_UNKNOWN) << key.name;
        const SDL_Keycode symbol = usSymbol(sdl);
        const bool letter = key.name.starts_with("Key");
        EXPECT_EQ(translateKeyDown(sdl, symbol, KMOD_LCTRL).key,
                  letter ? std::string(1, static_cast<char>(key.name[3] - 'A' + 1)) : key.ctrl.key())
            << key.name;
        // The left Alt, with Ctrl or without, is Alt.
        for (const int alt : {static_cast<int>(KMOD_LALT), KMOD_LALT | KMOD_RCTRL}) {
            const KeyDown leftAlt = translateKeyDown(sdl, symbol, static_cast<Uint16>(alt));
            EXPECT_EQ(leftAlt.key, key.alt.key()) << key.name << " mod " << alt;
            EXPECT_TRUE(leftAlt.swallowsText) << key.name << " mod " << alt;
        }
        // The right Alt may be AltGr, and AltGr is Alt where the layout
        // types nothing of its own: the text decides.
        for (const int altGr : {static_cast<int>(KMOD_RALT), static_cast<int>(KMOD_MODE), KMOD_RALT | KMOD_LCTRL}) {
            const KeyDown rightAlt = translateKeyDown(sdl, symbol, static_cast<Uint16>(altGr));
            EXPECT_TRUE(rightAlt.alt) << key.name << " mod " << altGr;
            EXPECT_EQ(rightAlt.key, "") << key.name << " mod " << altGr;
            EXPECT_EQ(rightAlt.withoutText, key.alt.key()) << key.name << " mod " << altGr;
            EXPECT_EQ(rightAlt.own, cp437FromTyped(static_cast<char32_t>(symbol))) << key.name << " mod " << altGr;
        }
        EXPECT_EQ(translateKeyDown(sdl, symbol, KMOD_LSHIFT).key, "") << key.name << ": the text comes";
    }
    // And every SDL key named is in a table or on the keypad.
    for (const SDL_Scancode sdl : allScancodes()) {
        const std::string_view name = pcKeyName(sdl);
        if (name.empty()) continue;
        EXPECT_TRUE(findPcKey(name) != nullptr || findPcTypingKey(name) != nullptr || name.starts_with("Numpad"))
            << name;
    }
}

// The same list the browser's test reads.
TEST(KeymapTest, ModifiedKeysGiveWhatAPcGivesAndTheirTextIsNoKey) {
    for (const PcKeyCase& c : kPcKeyCases) {
        const SDL_Scancode sdl = scancodeNamed(c.code);
        ASSERT_NE(sdl, SDL_SCANCODE_UNKNOWN) << c.code;
        const int modifiers = (c.shift ? KMOD_LSHIFT : 0) | (c.ctrl ? KMOD_LCTRL : 0) | (c.alt ? KMOD_LALT : 0);
        // Num Lock on or off: a keypad key with Ctrl or Alt does not wait for its text.
        for (const int numLock : {0, static_cast<int>(KMOD_NUM)}) {
            const KeyDown down =
                translateKeyDown(sdl, usSymbol(sdl), static_cast<Uint16>(modifiers | numLock));
            EXPECT_EQ(codeOf(down), c.gives.key()) << c.code << " mod " << modifiers;
            EXPECT_TRUE(down.swallowsText || down.alt) << c.code << " mod " << modifiers;
            EXPECT_FALSE(down.keypad) << c.code << " mod " << modifiers;
        }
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
                                       : translateKeyDown(row.cursor, usSymbol(row.cursor), KMOD_NONE).key;
        EXPECT_EQ(keypadScanCode(row.keypad), cursor.empty() ? 0 : static_cast<unsigned char>(cursor[1]))
            << SDL_GetScancodeName(row.keypad);
        // Shift with Num Lock on gives the cursor key too, so Num Lock
        // alone cannot decide: nothing is queued at the key down.
        for (const int modifiers : {0, static_cast<int>(KMOD_NUM), KMOD_NUM | KMOD_LSHIFT}) {
            const KeyDown down =
                translateKeyDown(row.keypad, usSymbol(row.keypad), static_cast<Uint16>(modifiers));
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
        {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, extendedKey(15)},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, "\x1b"},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, "\b"},
        // Keys without a character: 0, then the PC's scan code.
        {SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, extendedKey(72)},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, extendedKey(75)},
        {SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, extendedKey(83)},
        {SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, extendedKey(59)},
        {SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, extendedKey(68)},
        {SDL_SCANCODE_F12, SDLK_F12, KMOD_LSHIFT, extendedKey(136)},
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
        // Ctrl goes over Shift, as in the PC's keyboard.
        {SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, KMOD_LCTRL | KMOD_LSHIFT, "\x1b"},
        // Ctrl and "-" is the PC's 31; Ctrl and "1" is nothing, though the
        // X server types "1" for it.
        {SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_LCTRL, "\x1f"},
        {SDL_SCANCODE_1, SDLK_1, KMOD_LCTRL, ""},
        // Ctrl with a letter of another layout: the letter the layout types
        // there (AZERTY's A), else the one in the key's place.
        {SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL, "\x01"},
        {SDL_SCANCODE_Q, 0x0439, KMOD_LCTRL, "\x11"},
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
