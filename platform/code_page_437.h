// SPDX-License-Identifier: GPL-2.0-or-later
// Code page 437 as far as a keyboard types it: which Unicode character each
// byte is; the desktop and the page both turn typed text into bytes by it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vexa {

// Unicode by code-page-437 byte; 0 for a byte no key types: the control
// codes (but 20 and 21, which are ¶ and §), DEL and the box drawing (176-223).
inline constexpr std::array<char32_t, 256> kCp437Typed = [] {
    std::array<char32_t, 256> table{};
    for (char32_t c = 0x20; c < 0x7F; ++c) table[c] = c;
    table[20] = 0x00B6;  // pilcrow
    table[21] = 0x00A7;  // section sign
    constexpr char32_t kFrom128[48] = {
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
        0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
        0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
        0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
        0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
        0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    };
    // 255 is the no-break space (AltGr+Space on some layouts).
    constexpr char32_t kFrom224[32] = {
        0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
        0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
        0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
        0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
    };
    for (int i = 0; i < 48; ++i) table[128 + i] = kFrom128[i];
    for (int i = 0; i < 32; ++i) table[224 + i] = kFrom224[i];
    return table;
}();

// The code-page-437 byte of a typed character, or -1.
constexpr int cp437FromTyped(char32_t c) {
    if (c == 0) return -1;
    for (int byte = 0; byte < 256; ++byte) {
        if (kCp437Typed[static_cast<std::size_t>(byte)] == c) return byte;
    }
    return -1;
}

// `c` as UTF-8: every code-page-437 character lies below U+10000, so one to
// three bytes.
inline void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-8 text in code page 437 (a newline stays one); none when it is not
// UTF-8, or holds a character the screen's font has not and no `missing`
// stands in for it.
inline std::optional<std::string> cp437FromUtf8(std::string_view utf8, std::optional<char> missing = std::nullopt) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= utf8.size() + (extra == 0 ? 1 : 0)) return std::nullopt;
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((next >> 6) != 2) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        const int byte = c == U'\n' ? '\n' : cp437FromTyped(c);
        if (byte < 0 && !missing) return std::nullopt;
        out.push_back(byte < 0 ? *missing : static_cast<char>(byte));
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

}  // namespace vexa
