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

TEST(PcKeysTest, ModifiersChooseAltOverCtrlOverShiftAndAltGrTypes) {
    const struct {
        bool shift, ctrl, alt, altGraph;
        PcShift held;
    } cases[] = {
        {false, false, false, false, PcShift::plain}, {true, false, false, false, PcShift::shift},
        {true, true, false, false, PcShift::ctrl},    {false, true, false, false, PcShift::ctrl},
        {true, false, true, false, PcShift::alt},     {false, false, true, false, PcShift::alt},
        {false, true, true, false, PcShift::typed},   {false, false, false, true, PcShift::typed},
        {true, false, true, true, PcShift::typed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pcShiftOf(c.shift, c.ctrl, c.alt, c.altGraph), c.held)
            << c.shift << c.ctrl << c.alt << c.altGraph;
    }
    const PcKey* tab = findPcKey("Tab");
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->with(PcShift::typed).key(), "\t");
    EXPECT_EQ(kNoCode.key(), "");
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
