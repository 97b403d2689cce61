// SPDX-License-Identifier: GPL-2.0-or-later
// The PC's keyboard codes: the keys that give a code without typing a
// character, and what the typing keys give with Ctrl or Alt, one row per key
// with the codes a PC gives for it; the desktop and the page both read their
// keys through it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/keyboard.h"

namespace vexa {

// A key's code as the game reads it: a character, or (an extended key)
// character 0 followed by the PC scan code; {0, 0} is no code at all.
struct PcCode {
    std::uint8_t character = 0;
    std::uint8_t scan = 0;

    constexpr bool none() const { return character == 0 && scan == 0; }
    constexpr bool operator==(const PcCode&) const = default;
    constexpr bool extended() const { return character == 0 && scan != 0; }
    // What to queue; empty for none.
    std::string key() const {
        if (none()) return {};
        return extended() ? extendedKey(scan) : std::string(1, static_cast<char>(character));
    }
};

constexpr PcCode pcCharacter(int character) { return {static_cast<std::uint8_t>(character), 0}; }
constexpr PcCode pcExtended(int scan) { return {0, static_cast<std::uint8_t>(scan)}; }

// Which of a key's codes the modifiers held with it choose: Alt over Ctrl
// and Ctrl over Shift, as in the PC's keyboard (Ctrl+Alt+Tab is Alt+Tab).
// AltGr is an Alt too: on a PC it types only what the layout puts on a key,
// and is Alt on the others. The Windows or Meta key types what the layout
// gives.
enum class PcShift { plain, shift, ctrl, alt, typed };

constexpr PcShift pcShiftOf(bool shift, bool ctrl, bool alt, bool meta) {
    if (meta) return PcShift::typed;
    if (alt) return PcShift::alt;
    if (ctrl) return PcShift::ctrl;
    return shift ? PcShift::shift : PcShift::plain;
}

// A key that gives a code without typing a character, with the codes of
// the PC's keyboard (its BIOS) alone and with Shift, Ctrl or Alt held.
struct PcKey {
    // The key as the browser's KeyboardEvent.code names it; the desktop
    // names its SDL scancodes by it too.
    std::string_view name;
    // The keypad key that is this key with Num Lock off, or empty. With Alt
    // a keypad key gives nothing: on a PC, Alt and keypad digits make a
    // character by its number.
    std::string_view keypad;
    PcCode plain;
    PcCode shift;
    PcCode ctrl;
    PcCode alt;

    constexpr PcCode with(PcShift held) const {
        switch (held) {
            case PcShift::shift:
                return shift;
            case PcShift::ctrl:
                return ctrl;
            case PcShift::alt:
                return alt;
            default:
                return plain;
        }
    }
};

inline constexpr PcKey kPcKeys[] = {
    // Alt+Enter (without Ctrl) also switches the desktop's full screen,
    // before this table.
    {"Enter", "", pcCharacter(13), pcCharacter(13), pcCharacter(10), pcExtended(28)},
    {"NumpadEnter", "", pcCharacter(13), pcCharacter(13), pcCharacter(10), pcExtended(166)},
    {"Tab", "", pcCharacter(9), pcExtended(15), pcExtended(148), pcExtended(165)},
    {"Escape", "", pcCharacter(27), pcCharacter(27), pcCharacter(27), pcExtended(1)},
    {"Backspace", "", pcCharacter(8), pcCharacter(8), pcCharacter(127), pcExtended(14)},
    // The cursor keys: Shift changes nothing.
    {"ArrowUp", "Numpad8", pcExtended(72), pcExtended(72), pcExtended(141), pcExtended(152)},
    {"ArrowDown", "Numpad2", pcExtended(80), pcExtended(80), pcExtended(145), pcExtended(160)},
    {"ArrowLeft", "Numpad4", pcExtended(75), pcExtended(75), pcExtended(115), pcExtended(155)},
    {"ArrowRight", "Numpad6", pcExtended(77), pcExtended(77), pcExtended(116), pcExtended(157)},
    {"Home", "Numpad7", pcExtended(71), pcExtended(71), pcExtended(119), pcExtended(151)},
    {"End", "Numpad1", pcExtended(79), pcExtended(79), pcExtended(117), pcExtended(159)},
    {"PageUp", "Numpad9", pcExtended(73), pcExtended(73), pcExtended(132), pcExtended(153)},
    {"PageDown", "Numpad3", pcExtended(81), pcExtended(81), pcExtended(118), pcExtended(161)},
    {"Insert", "Numpad0", pcExtended(82), pcExtended(82), pcExtended(146), pcExtended(162)},
    {"Delete", "NumpadDecimal", pcExtended(83), pcExtended(83), pcExtended(147), pcExtended(163)},
    {"F1", "", pcExtended(59), pcExtended(84), pcExtended(94), pcExtended(104)},
    {"F2", "", pcExtended(60), pcExtended(85), pcExtended(95), pcExtended(105)},
    {"F3", "", pcExtended(61), pcExtended(86), pcExtended(96), pcExtended(106)},
    {"F4", "", pcExtended(62), pcExtended(87), pcExtended(97), pcExtended(107)},
    {"F5", "", pcExtended(63), pcExtended(88), pcExtended(98), pcExtended(108)},
    {"F6", "", pcExtended(64), pcExtended(89), pcExtended(99), pcExtended(109)},
    {"F7", "", pcExtended(65), pcExtended(90), pcExtended(100), pcExtended(110)},
    {"F8", "", pcExtended(66), pcExtended(91), pcExtended(101), pcExtended(111)},
    {"F9", "", pcExtended(67), pcExtended(92), pcExtended(102), pcExtended(112)},
    {"F10", "", pcExtended(68), pcExtended(93), pcExtended(103), pcExtended(113)},
    {"F11", "", pcExtended(133), pcExtended(135), pcExtended(137), pcExtended(139)},
    {"F12", "", pcExtended(134), pcExtended(136), pcExtended(138), pcExtended(140)},
};

// A key that types a character: alone or with Shift it gives what the
// layout types; with Ctrl or Alt the PC's code of the key in its place on
// the keyboard, or none. Ctrl with a letter gives the letter's control code
// (1 to 26) whichever key types it, and is not listed.
struct PcTypingKey {
    std::string_view name;  // as KeyboardEvent.code names it
    PcCode ctrl;
    PcCode alt;
};

// The key only goes down.
inline constexpr PcCode kNoCode{};

inline constexpr PcTypingKey kPcTypingKeys[] = {
    // Alt with a letter: the letter key's scan code.
    {"KeyQ", kNoCode, pcExtended(16)}, {"KeyW", kNoCode, pcExtended(17)}, {"KeyE", kNoCode, pcExtended(18)},
    {"KeyR", kNoCode, pcExtended(19)}, {"KeyT", kNoCode, pcExtended(20)}, {"KeyY", kNoCode, pcExtended(21)},
    {"KeyU", kNoCode, pcExtended(22)}, {"KeyI", kNoCode, pcExtended(23)}, {"KeyO", kNoCode, pcExtended(24)},
    {"KeyP", kNoCode, pcExtended(25)}, {"KeyA", kNoCode, pcExtended(30)}, {"KeyS", kNoCode, pcExtended(31)},
    {"KeyD", kNoCode, pcExtended(32)}, {"KeyF", kNoCode, pcExtended(33)}, {"KeyG", kNoCode, pcExtended(34)},
    {"KeyH", kNoCode, pcExtended(35)}, {"KeyJ", kNoCode, pcExtended(36)}, {"KeyK", kNoCode, pcExtended(37)},
    {"KeyL", kNoCode, pcExtended(38)}, {"KeyZ", kNoCode, pcExtended(44)}, {"KeyX", kNoCode, pcExtended(45)},
    {"KeyC", kNoCode, pcExtended(46)}, {"KeyV", kNoCode, pcExtended(47)}, {"KeyB", kNoCode, pcExtended(48)},
    {"KeyN", kNoCode, pcExtended(49)}, {"KeyM", kNoCode, pcExtended(50)},
    // Alt with the digits 1 to 0, - and =: 120 to 131. Ctrl+2 is NUL
    // (0, 3), Ctrl+6 RS (^), Ctrl+- US (_).
    {"Digit1", kNoCode, pcExtended(120)}, {"Digit2", pcExtended(3), pcExtended(121)},
    {"Digit3", kNoCode, pcExtended(122)}, {"Digit4", kNoCode, pcExtended(123)},
    {"Digit5", kNoCode, pcExtended(124)}, {"Digit6", pcCharacter(30), pcExtended(125)},
    {"Digit7", kNoCode, pcExtended(126)}, {"Digit8", kNoCode, pcExtended(127)},
    {"Digit9", kNoCode, pcExtended(128)}, {"Digit0", kNoCode, pcExtended(129)},
    {"Minus", pcCharacter(31), pcExtended(130)}, {"Equal", kNoCode, pcExtended(131)},
    {"BracketLeft", pcCharacter(27), pcExtended(26)}, {"BracketRight", pcCharacter(29), pcExtended(27)},
    {"Backslash", pcCharacter(28), pcExtended(43)},
    {"Semicolon", kNoCode, pcExtended(39)}, {"Quote", kNoCode, pcExtended(40)},
    {"Backquote", kNoCode, pcExtended(41)}, {"Comma", kNoCode, pcExtended(51)},
    {"Period", kNoCode, pcExtended(52)}, {"Slash", kNoCode, pcExtended(53)},
    {"Space", pcCharacter(32), pcCharacter(32)},
    // The keypad's grey keys.
    {"NumpadSubtract", pcExtended(142), pcExtended(74)}, {"NumpadAdd", pcExtended(144), pcExtended(78)},
    {"NumpadMultiply", pcExtended(150), pcExtended(55)}, {"NumpadDivide", pcExtended(149), pcExtended(164)},
};

// The row of the typing key called `name`, or nullptr.
constexpr const PcTypingKey* findPcTypingKey(std::string_view name) {
    for (const PcTypingKey& key : kPcTypingKeys) {
        if (key.name == name) return &key;
    }
    return nullptr;
}

// The row of the key called `name`, or nullptr.
constexpr const PcKey* findPcKey(std::string_view name) {
    for (const PcKey& key : kPcKeys) {
        if (key.name == name) return &key;
    }
    return nullptr;
}

// Whether `name` begins with `prefix`. Not starts_with, whose libc++ form
// reaches for an exception the page's small module has no runtime for.
constexpr bool beginsWith(std::string_view name, std::string_view prefix) {
    return name.size() >= prefix.size() && std::string_view(name.data(), prefix.size()) == prefix;
}

// A keypad digit or point: a cursor key without Num Lock.
constexpr bool isPcKeypadKey(std::string_view name) {
    if (name == "NumpadDecimal") return true;
    return name.size() == 7 && beginsWith(name, "Numpad") && name[6] >= '0' && name[6] <= '9';
}

// The row that the keypad key `keypad` stands for with Num Lock off, or nullptr.
constexpr const PcKey* pcKeyOnKeypad(std::string_view keypad) {
    if (keypad.empty()) return nullptr;
    for (const PcKey& key : kPcKeys) {
        if (key.keypad == keypad) return &key;
    }
    return nullptr;
}

// A key going down, as the desktop's and the page's keyboards both tell it.
struct PcKeyPress {
    // The key as KeyboardEvent.code names it; empty for a key the PC's
    // keyboard does not have.
    std::string_view name;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    // That Alt may be AltGr, which types what the layout puts on a key.
    bool altMayType = false;
    // The Windows or Meta key.
    bool meta = false;
    // The letter the layout has on the key ('a' to 'z', either case), or 0:
    // Ctrl with it gives its control code.
    char32_t letter = 0;
};

// What a key going down gives on the PC.
struct PcKeyMeaning {
    enum class Kind {
        // `code`, whatever the key types (none: the key only goes down).
        code,
        // The character the key types, if any.
        typed,
        // A keypad key: the digit or point it types, or else `code` (the
        // cursor key it is without Num Lock, or none).
        keypad,
        // An Alt that may be AltGr: what AltGr types, unless that is the
        // key's own character or nothing, which make it Alt and `code`.
        altOrTyped,
    };
    Kind kind = Kind::typed;
    PcCode code;

    constexpr bool operator==(const PcKeyMeaning&) const = default;
};

// The one rule for both keyboards: Alt over Ctrl over Shift, Ctrl with a
// letter its control code, the tables for the rest.
PcKeyMeaning pcKeyDown(const PcKeyPress& press);

}  // namespace vexa
