// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the PC key table and of code page 437 as typed: codes a PC is
// known to give, and the shape both tables must have.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "platform/code_page_437.h"
#include "platform/keyboard.h"
#include "platform/pc_keys.h"

namespace vexa {
namespace {

TEST(PcKeysTest, KeysGiveTheCodesAPcGives) {
    struct Known {
        std::string_view name;
        std::string key;
    };
    const Known known[] = {
        {"Enter", "\r"},         {"NumpadEnter", "\r"},   {"Tab", "\t"},
        {"Escape", "\x1b"},      {"Backspace", "\b"},     {"ArrowUp", extendedKey(72)},
        {"ArrowDown", extendedKey(80)}, {"Delete", extendedKey(83)}, {"F1", extendedKey(59)},
        {"F10", extendedKey(68)}, {"F11", extendedKey(133)}, {"F12", extendedKey(134)},
    };
    for (const Known& k : known) {
        const PcKey* key = findPcKey(k.name);
        ASSERT_NE(key, nullptr) << k.name;
        EXPECT_EQ(key->plain.key(), k.key) << k.name;
    }
    // F1 to F10 run on from 59; F11 and F12 came later and sit elsewhere.
    for (int n = 1; n <= 10; ++n) {
        const PcKey* key = findPcKey("F" + std::to_string(n));
        ASSERT_NE(key, nullptr) << n;
        EXPECT_EQ(key->plain.key(), extendedKey(58 + n)) << "F" << n;
    }
    EXPECT_EQ(findPcKey("KeyA"), nullptr);
    EXPECT_EQ(findPcKey(""), nullptr);
}

TEST(PcKeysTest, TheKeypadWithoutNumLockIsTheCursorBlockInTheKeypadsOwnScanOrder) {
    // The keypad's scan codes run 71 to 83 row by row, the grey - and + among
    // them; the cursor keys share them.
    const std::string_view order[] = {"Numpad7", "Numpad8", "Numpad9", "-", "Numpad4", "Numpad5", "Numpad6",
                                      "+",       "Numpad1", "Numpad2", "Numpad3", "Numpad0", "NumpadDecimal"};
    for (int i = 0; i < 13; ++i) {
        const PcKey* key = pcKeyOnKeypad(order[i]);
        if (order[i] == "-" || order[i] == "+" || order[i] == "Numpad5") {
            EXPECT_EQ(key, nullptr) << order[i];
            continue;
        }
        ASSERT_NE(key, nullptr) << order[i];
        EXPECT_EQ(key->plain.key(), extendedKey(71 + i)) << order[i];
    }
    EXPECT_EQ(pcKeyOnKeypad(""), nullptr);
}

TEST(PcKeysTest, NamesAndCodesAreEachTheirsAlone) {
    std::set<std::string_view> names;
    std::set<std::string_view> keypads;
    std::set<std::string> codes;
    for (const PcKey& key : kPcKeys) {
        EXPECT_TRUE(names.insert(key.name).second) << key.name;
        if (!key.keypad.empty()) {
            EXPECT_TRUE(keypads.insert(key.keypad).second) << key.keypad;
        }
        EXPECT_TRUE(key.plain.extended() || key.plain.character != 0) << key.name << " gives no code";
        // Only the two Enter keys share theirs.
        if (key.name != "NumpadEnter") {
            EXPECT_TRUE(codes.insert(key.plain.key()).second) << key.name;
        }
    }
}

TEST(PcKeysTest, EveryExtendedCodeBelongsToOneKeyAndModifier) {
    // As on a PC, where a scan code says both the key and what was held
    // with it; only Shift with a cursor key gives the key's own code.
    std::set<int> seen;
    auto expectNew = [&seen](const PcCode& code, std::string_view name, const char* held) {
        if (!code.extended()) return;
        EXPECT_TRUE(seen.insert(code.scan).second) << name << " " << held << ": " << int{code.scan};
    };
    for (const PcKey& key : kPcKeys) {
        expectNew(key.plain, key.name, "alone");
        if (key.shift.key() != key.plain.key()) expectNew(key.shift, key.name, "Shift");
        expectNew(key.ctrl, key.name, "Ctrl");
        expectNew(key.alt, key.name, "Alt");
    }
    for (const PcTypingKey& key : kPcTypingKeys) {
        expectNew(key.ctrl, key.name, "Ctrl");
        expectNew(key.alt, key.name, "Alt");
    }
    // A typing key's name is no other key's.
    for (const PcTypingKey& key : kPcTypingKeys) EXPECT_EQ(findPcKey(key.name), nullptr) << key.name;
}

TEST(PcKeysTest, ModifiersChooseAltOverCtrlOverShiftAndMetaTypes) {
    const struct {
        bool shift, ctrl, alt, meta;
        PcShift held;
    } cases[] = {
        {false, false, false, false, PcShift::plain}, {true, false, false, false, PcShift::shift},
        {true, true, false, false, PcShift::ctrl},    {false, true, false, false, PcShift::ctrl},
        {true, false, true, false, PcShift::alt},     {false, false, true, false, PcShift::alt},
        // Ctrl+Alt is Alt on a PC.
        {false, true, true, false, PcShift::alt},     {true, true, true, false, PcShift::alt},
        {false, false, false, true, PcShift::typed},  {true, true, true, true, PcShift::typed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pcShiftOf(c.shift, c.ctrl, c.alt, c.meta), c.held) << c.shift << c.ctrl << c.alt << c.meta;
    }
    const PcKey* tab = findPcKey("Tab");
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->with(PcShift::typed).key(), "\t");
    EXPECT_EQ(kNoCode.key(), "");
}

// What the PC's BIOS gives for each key with Alt, as the word its keyboard
// service returns: scan code high, character low (0 for an extended key).
// Written from the BIOS's own list, not from the table, so a row that
// strays shows here.
TEST(PcKeysTest, EveryAltCodeOfTheTablesIsTheOneThePcsBiosGives) {
    struct Bios {
        std::string_view name;
        int word;
    };
    const Bios bios[] = {
        {"Escape", 0x0100}, {"Backspace", 0x0E00}, {"Tab", 0xA500}, {"Enter", 0x1C00},
        {"NumpadEnter", 0xA600},
        // The grey cursor block of the enhanced keyboard.
        {"Home", 0x9700}, {"ArrowUp", 0x9800}, {"PageUp", 0x9900}, {"ArrowLeft", 0x9B00},
        {"ArrowRight", 0x9D00}, {"End", 0x9F00}, {"ArrowDown", 0xA000}, {"PageDown", 0xA100},
        {"Insert", 0xA200}, {"Delete", 0xA300},
        {"F1", 0x6800}, {"F2", 0x6900}, {"F3", 0x6A00}, {"F4", 0x6B00}, {"F5", 0x6C00},
        {"F6", 0x6D00}, {"F7", 0x6E00}, {"F8", 0x6F00}, {"F9", 0x7000}, {"F10", 0x7100},
        {"F11", 0x8B00}, {"F12", 0x8C00},
        // Letters and punctuation: the key's own scan code.
        {"KeyQ", 0x1000}, {"KeyW", 0x1100}, {"KeyE", 0x1200}, {"KeyR", 0x1300}, {"KeyT", 0x1400},
        {"KeyY", 0x1500}, {"KeyU", 0x1600}, {"KeyI", 0x1700}, {"KeyO", 0x1800}, {"KeyP", 0x1900},
        {"BracketLeft", 0x1A00}, {"BracketRight", 0x1B00},
        {"KeyA", 0x1E00}, {"KeyS", 0x1F00}, {"KeyD", 0x2000}, {"KeyF", 0x2100}, {"KeyG", 0x2200},
        {"KeyH", 0x2300}, {"KeyJ", 0x2400}, {"KeyK", 0x2500}, {"KeyL", 0x2600}, {"Semicolon", 0x2700},
        {"Quote", 0x2800}, {"Backquote", 0x2900}, {"Backslash", 0x2B00},
        {"KeyZ", 0x2C00}, {"KeyX", 0x2D00}, {"KeyC", 0x2E00}, {"KeyV", 0x2F00}, {"KeyB", 0x3000},
        {"KeyN", 0x3100}, {"KeyM", 0x3200}, {"Comma", 0x3300}, {"Period", 0x3400}, {"Slash", 0x3500},
        // The digit row: 120 on.
        {"Digit1", 0x7800}, {"Digit2", 0x7900}, {"Digit3", 0x7A00}, {"Digit4", 0x7B00}, {"Digit5", 0x7C00},
        {"Digit6", 0x7D00}, {"Digit7", 0x7E00}, {"Digit8", 0x7F00}, {"Digit9", 0x8000}, {"Digit0", 0x8100},
        {"Minus", 0x8200}, {"Equal", 0x8300},
        // Space stays a space; the keypad's grey keys.
        {"Space", 0x3920}, {"NumpadMultiply", 0x3700}, {"NumpadSubtract", 0x4A00}, {"NumpadAdd", 0x4E00},
        {"NumpadDivide", 0xA400},
    };
    const auto codeOf = [](int word) {
        return (word & 0xFF) != 0 ? pcCharacter(word & 0xFF) : pcExtended(word >> 8);
    };
    const auto biosFor = [&bios](std::string_view name) -> const Bios* {
        for (const Bios& b : bios) {
            if (b.name == name) return &b;
        }
        return nullptr;
    };
    std::set<std::string_view> rows;
    const auto expectBios = [&](std::string_view name, const PcCode& alt) {
        rows.insert(name);
        const Bios* b = biosFor(name);
        ASSERT_NE(b, nullptr) << name << " is in the table but not in the BIOS's list";
        EXPECT_EQ(alt.key(), codeOf(b->word).key())
            << "Alt+" << name << ": the table has (" << int{alt.character} << ", " << int{alt.scan}
            << "), the PC (" << (b->word & 0xFF) << ", " << (b->word >> 8) << ")";
    };
    for (const PcKey& key : kPcKeys) expectBios(key.name, key.alt);
    for (const PcTypingKey& key : kPcTypingKeys) expectBios(key.name, key.alt);
    for (const Bios& b : bios) EXPECT_TRUE(rows.contains(b.name)) << b.name << " has no row";
}

TEST(CodePage437Test, TypedCharactersGiveTheirBytes) {
    struct Known {
        char32_t c;
        int byte;
    };
    const Known known[] = {
        {U'a', 'a'}, {U' ', ' '}, {U'~', '~'}, {0x00B6, 20}, {0x00A7, 21},   // ¶ §
        {0x00C7, 128}, {0x00FC, 129}, {0x00E9, 130}, {0x00BB, 175},        // Ç ü é »
        {0x03B1, 224}, {0x00DF, 225}, {0x00B5, 230}, {0x00B0, 248},        // α ß µ °
        {0x00B2, 253}, {0x25A0, 254}, {0x00A0, 255},                       // ² ■ no-break space
        // Not typed: control codes, DEL, box drawing, what the page lacks.
        {0x0000, -1}, {0x000D, -1}, {0x007F, -1}, {0x2500, -1}, {0x2588, -1},
        {0x20AC, -1}, {0x1F642, -1},
    };
    for (const Known& k : known) {
        EXPECT_EQ(cp437FromTyped(k.c), k.byte) << std::hex << static_cast<unsigned>(k.c);
    }
}

TEST(CodePage437Test, EveryTypedByteHasOneCharacterAndTheBoxDrawingNone) {
    std::set<char32_t> seen;
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t c = kCp437Typed[static_cast<std::size_t>(byte)];
        const bool typed = (byte >= 0x20 && byte < 0x7F) || byte == 20 || byte == 21 ||
                           (byte >= 128 && byte < 176) || byte >= 224;
        EXPECT_EQ(c != 0, typed) << byte;
        if (c == 0) continue;
        EXPECT_TRUE(seen.insert(c).second) << byte;
        EXPECT_EQ(cp437FromTyped(c), byte) << byte;
    }
}

}  // namespace
}  // namespace vexa
