// SPDX-License-Identifier: GPL-2.0-or-later
// A key going down as a PC code: the one rule the desktop and the page
// share (the page calls it through its small WebAssembly module).
#include "platform/pc_keys.h"

namespace vexa {

namespace {

constexpr PcKeyMeaning gives(PcKeyMeaning::Kind kind, PcCode code = kNoCode) { return {kind, code}; }

constexpr int letterIndex(char32_t c) {
    if (c >= U'a' && c <= U'z') return static_cast<int>(c - U'a');
    if (c >= U'A' && c <= U'Z') return static_cast<int>(c - U'A');
    return -1;
}

}  // namespace

PcKeyMeaning pcKeyDown(const PcKeyPress& press) {
    using Kind = PcKeyMeaning::Kind;
    const PcShift held = pcShiftOf(press.shift, press.ctrl, press.alt, press.meta);
    // The keys that type no character give their codes whatever they type.
    if (const PcKey* key = findPcKey(press.name); key != nullptr) return gives(Kind::code, key->with(held));
    if (isPcKeypadKey(press.name)) {
        const PcKey* cursor = pcKeyOnKeypad(press.name);
        // Ctrl gives the cursor key's Ctrl code, whatever Num Lock says; Alt
        // and keypad digits make a character by its number on a PC, which is
        // left out: nothing.
        if (held == PcShift::ctrl) return gives(Kind::code, cursor != nullptr ? cursor->ctrl : kNoCode);
        if (held == PcShift::alt) return gives(Kind::code);
        return gives(Kind::keypad, cursor != nullptr ? cursor->plain : kNoCode);
    }
    const PcTypingKey* key = findPcTypingKey(press.name);
    if (held == PcShift::ctrl) {
        // Ctrl with a letter gives its control code: the layout's letter,
        // else the one the key has in its place.
        if (const int letter = letterIndex(press.letter); letter >= 0) return gives(Kind::code, pcCharacter(letter + 1));
        if (press.name.size() == 4 && beginsWith(press.name, "Key")) {
            if (const int letter = letterIndex(press.name[3]); letter >= 0) {
                return gives(Kind::code, pcCharacter(letter + 1));
            }
        }
        return gives(Kind::code, key != nullptr ? key->ctrl : kNoCode);
    }
    if (held == PcShift::alt) {
        const PcCode alt = key != nullptr ? key->alt : kNoCode;
        return gives(press.altMayType ? Kind::altOrTyped : Kind::code, alt);
    }
    // Alone, with Shift or with Meta: the character the layout types.
    return gives(Kind::typed);
}

}  // namespace vexa
