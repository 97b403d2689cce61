// SPDX-License-Identifier: GPL-2.0-or-later
// Browser key events as PC key codes, by the rule the desktop uses
// (pcKeyDown in platform/pc_keys.h). The page hands each key event's fields
// to this through its small WebAssembly module; pure, so it is tested
// without a browser too.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vexa {

// A key going down as KeyboardEvent gives it.
struct PageKeyEvent {
    std::string_view code;  // KeyboardEvent.code
    std::string_view key;   // KeyboardEvent.key, UTF-8
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool altGraph = false;  // getModifierState('AltGraph')
    bool meta = false;
};

// What the page does with it: the bytes to queue (none: the key only goes
// down, as Shift does) and whether the browser's own handling stops.
// Ctrl or Meta with a character leaves the browser's shortcuts working.
struct PageKey {
    std::array<std::uint8_t, 2> bytes{};
    int count = 0;
    bool prevent = false;
};

PageKey translatePageKey(const PageKeyEvent& event);

}  // namespace vexa
