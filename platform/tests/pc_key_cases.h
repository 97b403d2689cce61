// SPDX-License-Identifier: GPL-2.0-or-later
// Keys with Shift, Ctrl and Alt and the codes a PC's keyboard gives for
// them: one list that the desktop's, the browser's and the game's tests all
// read, so the two keyboards are held to the same codes.
#pragma once

#include <string_view>

#include "platform/pc_keys.h"

namespace vexa {

struct PcKeyCase {
    std::string_view code;  // the key, as KeyboardEvent.code names it
    std::string_view key;   // KeyboardEvent.key on a US layout
    bool shift, ctrl, alt;
    PcCode gives;
};

inline constexpr PcKeyCase kPcKeyCases[] = {
    // Tab, Enter, Esc and Backspace with a modifier.
    {"Tab", "Tab", true, false, false, pcExtended(15)},
    {"Tab", "Tab", false, true, false, pcExtended(148)},
    {"Enter", "Enter", false, true, false, pcCharacter(10)},
    {"Enter", "Enter", true, false, false, pcCharacter(13)},
    {"NumpadEnter", "Enter", false, true, false, pcCharacter(10)},
    {"Escape", "Escape", false, false, true, pcExtended(1)},
    {"Escape", "Escape", true, false, false, pcCharacter(27)},
    {"Backspace", "Backspace", false, true, false, pcCharacter(127)},
    {"Backspace", "Backspace", false, false, true, pcExtended(14)},
    // Ctrl with the keys that make a control character; Ctrl over Shift.
    {"Digit2", "2", false, true, false, pcExtended(3)},
    {"Digit6", "6", false, true, false, pcCharacter(30)},
    {"Minus", "-", false, true, false, pcCharacter(31)},
    {"BracketLeft", "[", false, true, false, pcCharacter(27)},
    {"BracketLeft", "{", true, true, false, pcCharacter(27)},
    {"Backslash", "\\", false, true, false, pcCharacter(28)},
    {"BracketRight", "]", false, true, false, pcCharacter(29)},
    {"Space", " ", false, true, false, pcCharacter(32)},
    {"KeyA", "a", false, true, false, pcCharacter(1)},
    {"KeyC", "C", true, true, false, pcCharacter(3)},
    // Ctrl with a key that makes none: the key only goes down.
    {"Digit1", "1", false, true, false, kNoCode},
    {"Semicolon", ";", false, true, false, kNoCode},
    {"Equal", "=", false, true, false, kNoCode},
    // Function keys: Shift 84-93, Ctrl 94-103, Alt 104-113; F11 and F12 apart.
    {"F1", "F1", true, false, false, pcExtended(84)},
    {"F10", "F10", true, false, false, pcExtended(93)},
    {"F1", "F1", false, true, false, pcExtended(94)},
    {"F10", "F10", false, true, false, pcExtended(103)},
    {"F1", "F1", false, false, true, pcExtended(104)},
    {"F5", "F5", false, false, true, pcExtended(108)},
    {"F11", "F11", true, false, false, pcExtended(135)},
    {"F12", "F12", true, false, false, pcExtended(136)},
    {"F11", "F11", false, true, false, pcExtended(137)},
    {"F12", "F12", false, false, true, pcExtended(140)},
    // Cursor keys: Shift as alone, Ctrl and Alt their own codes.
    {"ArrowUp", "ArrowUp", true, false, false, pcExtended(72)},
    {"ArrowUp", "ArrowUp", false, true, false, pcExtended(141)},
    {"ArrowUp", "ArrowUp", false, false, true, pcExtended(152)},
    {"ArrowDown", "ArrowDown", false, false, true, pcExtended(160)},
    {"ArrowLeft", "ArrowLeft", false, true, false, pcExtended(115)},
    {"ArrowRight", "ArrowRight", false, true, false, pcExtended(116)},
    {"Home", "Home", false, true, false, pcExtended(119)},
    {"End", "End", false, true, false, pcExtended(117)},
    {"PageUp", "PageUp", false, true, false, pcExtended(132)},
    {"PageDown", "PageDown", false, true, false, pcExtended(118)},
    {"Delete", "Delete", false, false, true, pcExtended(163)},
    // The keypad: Ctrl gives the cursor key's Ctrl code, Alt nothing.
    {"Numpad8", "ArrowUp", false, true, false, pcExtended(141)},
    {"Numpad1", "End", false, true, false, pcExtended(117)},
    {"Numpad8", "ArrowUp", false, false, true, kNoCode},
    {"NumpadAdd", "+", false, true, false, pcExtended(144)},
    {"NumpadMultiply", "*", false, false, true, pcExtended(55)},
    // Alt with letters (their keys' scan codes), digits, - and =.
    {"KeyA", "a", false, false, true, pcExtended(30)},
    {"KeyQ", "q", false, false, true, pcExtended(16)},
    {"KeyM", "m", false, false, true, pcExtended(50)},
    {"KeyZ", "Z", true, false, true, pcExtended(44)},
    {"Digit1", "1", false, false, true, pcExtended(120)},
    {"Digit9", "9", false, false, true, pcExtended(128)},
    {"Digit0", "0", false, false, true, pcExtended(129)},
    {"Minus", "-", false, false, true, pcExtended(130)},
    {"Equal", "=", false, false, true, pcExtended(131)},
    {"Slash", "/", false, false, true, pcExtended(53)},
    {"Space", " ", false, false, true, pcCharacter(32)},
    // Alt goes over Ctrl: Ctrl+Alt with a key is Alt with it.
    {"Enter", "Enter", false, true, true, pcExtended(28)},
    {"NumpadEnter", "Enter", false, true, true, pcExtended(166)},
    {"Tab", "Tab", false, true, true, pcExtended(165)},
    {"Tab", "Tab", true, true, true, pcExtended(165)},
    {"Escape", "Escape", false, true, true, pcExtended(1)},
    {"Space", " ", false, true, true, pcCharacter(32)},
    {"Backspace", "Backspace", false, true, true, pcExtended(14)},
    {"ArrowDown", "ArrowDown", false, true, true, pcExtended(160)},
    {"F1", "F1", false, true, true, pcExtended(104)},
    {"KeyA", "a", false, true, true, pcExtended(30)},
    {"Digit2", "2", false, true, true, pcExtended(121)},
    {"Minus", "-", false, true, true, pcExtended(130)},
    {"Numpad8", "ArrowUp", false, true, true, kNoCode},
};

// The case for `code` with these modifiers, or nullptr.
constexpr const PcKeyCase* findPcKeyCase(std::string_view code, bool shift, bool ctrl, bool alt) {
    for (const PcKeyCase& c : kPcKeyCases) {
        if (c.code == code && c.shift == shift && c.ctrl == ctrl && c.alt == alt) return &c;
    }
    return nullptr;
}

}  // namespace vexa
