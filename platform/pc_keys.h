// SPDX-License-Identifier: GPL-2.0-or-later
// The PC's keys that give a code without typing a character, one row per
// key with the codes a PC gives for it; the desktop and the page both read
// their keys through it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace vexa {

// A key's code as the game reads it: a character, or (an extended key)
// character 0 followed by the PC scan code.
struct PcCode {
    std::uint8_t character = 0;
    std::uint8_t scan = 0;

    constexpr bool extended() const { return character == 0 && scan != 0; }
    std::string key() const { return extended() ? extendedKey(scan) : std::string(1, static_cast<char>(character)); }
};

constexpr PcCode pcCharacter(int character) { return {static_cast<std::uint8_t>(character), 0}; }
constexpr PcCode pcExtended(int scan) { return {0, static_cast<std::uint8_t>(scan)}; }

struct PcKey {
    // The key as the browser's KeyboardEvent.code names it; the desktop
    // names its SDL scancodes by it too.
    std::string_view name;
    // The keypad key that is this key with Num Lock off, or empty.
    std::string_view keypad;
    // The key alone; for now also with Shift, Ctrl or Alt held. Their own
    // columns go beside it, as in the PC's keyboard tables.
    PcCode plain;
};

inline constexpr PcKey kPcKeys[] = {
    {"Enter", "", pcCharacter(13)},
    {"NumpadEnter", "", pcCharacter(13)},
    {"Tab", "", pcCharacter(9)},
    {"Escape", "", pcCharacter(27)},
    {"Backspace", "", pcCharacter(8)},
    {"ArrowUp", "Numpad8", pcExtended(72)},
    {"ArrowDown", "Numpad2", pcExtended(80)},
    {"ArrowLeft", "Numpad4", pcExtended(75)},
    {"ArrowRight", "Numpad6", pcExtended(77)},
    {"Home", "Numpad7", pcExtended(71)},
    {"End", "Numpad1", pcExtended(79)},
    {"PageUp", "Numpad9", pcExtended(73)},
    {"PageDown", "Numpad3", pcExtended(81)},
    {"Insert", "Numpad0", pcExtended(82)},
    {"Delete", "NumpadDecimal", pcExtended(83)},
    {"F1", "", pcExtended(59)},
    {"F2", "", pcExtended(60)},
    {"F3", "", pcExtended(61)},
    {"F4", "", pcExtended(62)},
    {"F5", "", pcExtended(63)},
    {"F6", "", pcExtended(64)},
    {"F7", "", pcExtended(65)},
    {"F8", "", pcExtended(66)},
    {"F9", "", pcExtended(67)},
    {"F10", "", pcExtended(68)},
    {"F11", "", pcExtended(133)},
    {"F12", "", pcExtended(134)},
};

// The row of the key called `name`, or nullptr.
constexpr const PcKey* findPcKey(std::string_view name) {
    for (const PcKey& key : kPcKeys) {
        if (key.name == name) return &key;
    }
    return nullptr;
}

// The row that the keypad key `keypad` stands for with Num Lock off, or nullptr.
constexpr const PcKey* pcKeyOnKeypad(std::string_view keypad) {
    if (keypad.empty()) return nullptr;
    for (const PcKey& key : kPcKeys) {
        if (key.keypad == keypad) return &key;
    }
    return nullptr;
}

}  // namespace vexa
