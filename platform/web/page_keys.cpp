// SPDX-License-Identifier: GPL-2.0-or-later
// Browser key events as PC key codes: the event's names and modifiers as a
// PC key press, and what it gives as the page queues it.
#include "platform/web/page_keys.h"

#include "platform/code_page_437.h"
#include "platform/pc_keys.h"

namespace vexa {

namespace {

// The one character KeyboardEvent.key names, or 0 when it names a key
// ("Enter", "Shift", "Dead") or is not UTF-8.
char32_t singleCharacter(std::string_view key) {
    if (key.empty()) return 0;
    const auto lead = static_cast<unsigned char>(key[0]);
    std::size_t length = 1;
    char32_t c = lead;
    if (lead >= 0xF0) {
        length = 4;
        c = lead & 0x07;
    } else if (lead >= 0xE0) {
        length = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xC0) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0x80) {
        return 0;
    }
    if (key.size() != length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(key[i]);
        if ((next & 0xC0) != 0x80) return 0;
        c = (c << 6) | (next & 0x3F);
    }
    return c;
}

PageKey queue(const PcCode& code, bool prevent) {
    PageKey out;
    out.prevent = prevent;
    if (code.none()) return out;
    if (code.extended()) {
        out.bytes = {0, code.scan};
        out.count = 2;
    } else {
        out.bytes = {code.character, 0};
        out.count = 1;
    }
    return out;
}

// A typed character as its code-page-437 byte, or nothing without one.
PageKey typed(char32_t c, bool prevent) {
    const int byte = cp437FromTyped(c);
    return queue(byte >= 0 ? pcCharacter(byte) : kNoCode, prevent);
}

bool isPageModifier(std::string_view key) {
    for (const std::string_view name :
         {"Shift", "Control", "Alt", "AltGraph", "Meta", "OS", "CapsLock", "NumLock", "Dead"}) {
        if (key == name) return true;
    }
    return false;
}

bool isPcName(std::string_view name) {
    return findPcKey(name) != nullptr || findPcTypingKey(name) != nullptr || isPcKeypadKey(name);
}

}  // namespace

PageKey translatePageKey(const PageKeyEvent& event) {
    const char32_t character = singleCharacter(event.key);
    // The key by its place, else a control character by its meaning (Enter,
    // Tab, Escape, Backspace on a key of another name).
    std::string_view name;
    if (isPcName(event.code)) {
        name = event.code;
    } else if (const PcKey* byMeaning = findPcKey(event.key);
               character == 0 && byMeaning != nullptr && !byMeaning->plain.extended()) {
        name = event.key;
    }
    // Modifiers, dead keys and keys the PC does not have: down, nothing queued.
    if (name.empty() && character == 0) return queue(kNoCode, isPageModifier(event.key));

    PcKeyPress press;
    press.name = name;
    press.shift = event.shift;
    press.ctrl = event.ctrl;
    press.alt = event.alt || event.altGraph;
    press.altMayType = event.altGraph;
    press.meta = event.meta;
    press.letter = character;
    const PcKeyMeaning meaning = pcKeyDown(press);
    const bool table = findPcKey(name) != nullptr || isPcKeypadKey(name);
    switch (meaning.kind) {
        case PcKeyMeaning::Kind::code:
            // Ctrl with a key that types leaves the browser's shortcut working.
            return queue(meaning.code, table || !event.ctrl || press.alt);
        case PcKeyMeaning::Kind::typed:
            if (character == 0) return queue(kNoCode, isPageModifier(event.key));
            return typed(character, !(event.ctrl || event.meta));
        case PcKeyMeaning::Kind::keypad:
            // Num Lock off names the key's second meaning in KeyboardEvent.key.
            if (character == 0) return queue(meaning.code, true);
            return typed(character, !(event.ctrl || event.meta));
        case PcKeyMeaning::Kind::altOrTyped:
            // What AltGr typed; the page cannot tell the key's own character.
            if (character == 0) return queue(meaning.code, true);
            return typed(character, !event.ctrl);
    }
    return {};
}

}  // namespace vexa
