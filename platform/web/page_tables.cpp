// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the PC key table and code page 437 as the page's JavaScript, so the
// page reads keys by the very tables the desktop uses; run at build time.
#include <fstream>
#include <iostream>
#include <string>

#include "platform/code_page_437.h"
#include "platform/pc_keys.h"

namespace {

// Prints the shared C++ tables as a JavaScript source file holding three lookup objects: key
// codes, Ctrl and Alt codes of typing keys, and characters. main() takes the output path as its
// one argument and streams the objects in that order, while bytes() writes each code cell, so both
// key tables share one format. The exit status is 2 for wrong usage, 1 for a failed write and 0
// otherwise.
std::string bytes(const vexa::PcCode& code) {
    if (code.none()) return "[]";
    return code.extended() ? "[0, " + std::to_string(code.scan) + "]" : "[" + std::to_string(code.character) + "]";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: page_tables OUTPUT.js\n";
        return 2;
    }
    std::ofstream out(argv[1]);
    out << "// Made at build time by platform/web/page_tables.cpp from platform/pc_keys.h\n"
           "// and platform/code_page_437.h: change those, not this.\n\n"
           "// The PC's keys that give a code without typing a character, by\n"
           "// KeyboardEvent.code: the bytes they queue ([character], [0, scan code],\n"
           "// or [] for none) alone and with Shift, Ctrl or Alt, and the keypad key\n"
           "// that is the same key with Num Lock off.\n"
           "var VEXA_PC_KEYS = Object.assign(Object.create(null), {\n";
    for (const vexa::PcKey& key : vexa::kPcKeys) {
        out << "  " << key.name << ": { ";
        // Written only for keys that have one, so reading it for another key gives undefined in
        // the page.
        if (!key.keypad.empty()) out << "keypad: '" << key.keypad << "', ";
        out << "plain: " << bytes(key.plain) << ", shift: " << bytes(key.shift) << ", ctrl: " << bytes(key.ctrl)
            << ", alt: " << bytes(key.alt) << " },\n";
    }
    out << "});\n\n"
           "// What the keys that type give with Ctrl or Alt, by KeyboardEvent.code\n"
           "// (Ctrl with a letter: its control code, not listed).\n"
           "var VEXA_PC_TYPING_KEYS = Object.assign(Object.create(null), {\n";
    for (const vexa::PcTypingKey& key : vexa::kPcTypingKeys) {
        out << "  " << key.name << ": { ctrl: " << bytes(key.ctrl) << ", alt: " << bytes(key.alt) << " },\n";
    }
    out << "});\n\n"
           "// Typed characters as code page 437: Unicode code point to byte.\n"
           "var VEXA_CP437 = Object.assign(Object.create(null), {";
    int written = 0;
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t c = vexa::kCp437Typed[static_cast<std::size_t>(byte)];
        if (c == 0) continue;
        // The line breaks count written entries, not byte values, so skipped bytes leave no short
        // lines. The cast makes the code point print as a decimal number.
        out << (written++ % 8 == 0 ? "\n  " : " ") << static_cast<unsigned>(c) << ": " << byte << ",";
    }
    out << "\n});\n";
    // Closing flushes what is still buffered, so the one test below also catches a late write
    // error. A failed open shows up there too, since the stream stays in its failed state.
    out.close();
    if (!out) {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
