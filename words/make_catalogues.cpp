// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the compiled translations (.mo files, as msgfmt makes them from
// po/*.po) as a C++ table the program links in; run at build time. Texts in
// a context starting with "screen:" are drawn on the game's screen, so they
// go into code page 437 there; every other text stays UTF-8.
// With --page it writes the page's own texts (contexts starting with
// "page:") into a script from its template, for the words the page shows
// before and beside the program; with --manifest, one web app manifest per
// language from the Dutch one.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/code_page_437.h"

namespace {

// Reads compiled gettext catalogues and writes their texts out as a C++ table, a script or web
// manifests. main hands each .mo path to readMo, which checks the bytes, works out the byte order
// and returns the entries sorted by context and source; main then sorts the catalogues by
// language. The page modes go on to writePageFiles, which fills in a template, while the default
// mode prints constexpr tables and a function that returns a span over them. Texts in "screen:"
// contexts leave readMo in code page 437, so jsonString, which decodes UTF-8, must be given texts
// of other contexts. A file that can't be read, converted or written ends the run with status 1,
// wrong usage with 2.
struct Entry {
    std::string context, source, text;
};

// `language` comes from the file's header entry and is not empty once readMo succeeds; it is the
// sort key and part of a manifest's file name. `entries` leaves the header out and may be empty.
struct Catalogue {
    std::string language;
    std::vector<Entry> entries;
};

// Puts four bytes together by shifting, so the result does not depend on the byte order of the
// machine that runs the build. Unswapped, the first byte is the lowest: de 12 04 95 gives
// 0x950412de. Gives nullopt when fewer than four bytes are left at `at`.
std::optional<std::uint32_t> word(const std::string& data, std::size_t at, bool swapped) {
    if (at + 4 > data.size()) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const auto byte = static_cast<std::uint32_t>(static_cast<unsigned char>(data[at + static_cast<std::size_t>(i)]));
        value |= byte << (swapped ? 8 * (3 - i) : 8 * i);
    }
    return value;
}

// The n-th string of a string table at `table`: length, then offset.
std::optional<std::string> tableString(const std::string& data, std::uint32_t table, std::uint32_t n, bool swapped) {
    // Each row of the table takes eight bytes, so row 2 has its length at table + 16 and its
    // offset at table + 20.
    const auto length = word(data, table + 8 * n, swapped);
    const auto offset = word(data, table + 8 * n + 4, swapped);
    // The offset is widened before the addition, so that where size_t has 64 bits a huge offset
    // plus length can't wrap round and pass as being inside the file.
    if (!length || !offset || std::size_t{*offset} + *length > data.size()) return std::nullopt;
    return data.substr(*offset, *length);
}

// Takes the number of following bytes from the lead byte's top bits, then adds six bits for each
// of them. One malformed byte or a sequence cut off at the end rejects the whole text, so callers
// get no half-decoded result. An empty text gives an empty string.
std::optional<std::u32string> decodeUtf8(const std::string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
        // For a single byte the bound is size + 1, which i can't reach here; for longer sequences
        // the last byte must lie inside the text. A lead byte 0xC3 at index 4 of a 5-byte text
        // fails, as 4 + 1 >= 5.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size() + (extra == 0 ? 1 : 0)) return std::nullopt;
        // The shifted mask keeps the lead byte's payload: five bits with one byte following, four
        // with two, three with three. So C3 A9 starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next >> 6) != 2) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// A screen text in code page 437; a character the font has not is an error.
std::optional<std::string> toCodePage437(const std::string& utf8, std::string& problem) {
    const auto decoded = decodeUtf8(utf8);
    if (!decoded) {
        problem = "not UTF-8: " + utf8;
        return std::nullopt;
    }
    std::string out;
    for (char32_t c : *decoded) {
        // A line break goes round the font's table and stays a line feed, which literal() later
        // writes as \n.
        const int byte = c == U'\n' ? '\n' : vexa::cp437FromTyped(c);
        if (byte < 0) {
            problem = "a character the screen's font has not, in: " + utf8;
            return std::nullopt;
        }
        out.push_back(static_cast<char>(byte));
    }
    return out;
}

// The value runs to the end of its line, or to the end of the header when no line feed follows, as
// substr cuts an oversized count. With ": " in the search, "Language-Team: x" is not taken for
// "Language". A missing field gives an empty string.
std::string headerField(const std::string& header, const std::string& name) {
    const std::size_t at = header.find(name + ": ");
    if (at == std::string::npos) return "";
    const std::size_t from = at + name.size() + 2;
    return header.substr(from, header.find('\n', from) - from);
}

// Sets `problem` whenever it gives nullopt. A file that can't be opened reads as no bytes at all,
// so it is reported as not being a catalogue.
std::optional<Catalogue> readMo(const std::string& path, std::string& problem) {
    std::ifstream in(path, std::ios::binary);
    const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto magic = word(data, 0, false);
    if (!magic || (*magic != 0x950412de && *magic != 0xde120495)) {
        problem = path + ": not a compiled message catalogue";
        return std::nullopt;
    }
    // The magic number was read lowest byte first; if it comes out reversed, the file was written
    // highest byte first and every later word has to be read that way.
    const bool swapped = *magic == 0xde120495;
    const auto count = word(data, 8, swapped);
    const auto sources = word(data, 12, swapped);
    const auto texts = word(data, 16, swapped);
    if (!count || !sources || !texts) {
        problem = path + ": cut short";
        return std::nullopt;
    }
    Catalogue catalogue;
    for (std::uint32_t n = 0; n < *count; ++n) {
        auto key = tableString(data, *sources, n, swapped);
        auto text = tableString(data, *texts, n, swapped);
        if (!key || !text) {
            problem = path + ": cut short";
            return std::nullopt;
        }
        // gettext keeps the catalogue's header as the translation of the empty string. It gives
        // the language and must not end up among the texts.
        if (key->empty()) {
            catalogue.language = headerField(*text, "Language");
            continue;
        }
        Entry entry;
        // gettext joins context and source with the byte 4: "screen: a", that byte and "Ja" make
        // one key. A key without it has no context, and entry.context stays empty.
        const std::size_t split = key->find('\x04');
        if (split != std::string::npos) {
            entry.context = key->substr(0, split);
            entry.source = key->substr(split + 1);
        } else {
            entry.source = *key;
        }
        // Plural forms are not used: the first one stands.
        entry.text = text->substr(0, text->find('\0'));
        // The source is converted as well as the translation, because the look-up compares bytes
        // with the Dutch in the code, which is in code page 437. One character that can't be
        // converted fails the whole file, and so the build step.
        if (entry.context.starts_with("screen:")) {
            std::string why;
            auto source = toCodePage437(entry.source, why);
            // The translation is tried only after the source has passed, so `why` describes the
            // first failure.
            auto shown = source ? toCodePage437(entry.text, why) : std::nullopt;
            if (!shown) {
                problem = path + ": " + why;
                return std::nullopt;
            }
            entry.source = *source;
            entry.text = *shown;
        }
        catalogue.entries.push_back(std::move(entry));
    }
    if (catalogue.language.empty()) {
        problem = path + ": its header names no Language";
        return std::nullopt;
    }
    // lookUp searches these tables by halving, so they must be in the order it compares by:
    // context, then source. Sorting has to come after the conversion above, since code page 437
    // bytes can order differently from UTF-8.
    std::sort(catalogue.entries.begin(), catalogue.entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.context, a.source) < std::tie(b.context, b.source);
    });
    return catalogue;
}

// A C++ string literal, every byte outside plain ASCII escaped.
std::string literal(const std::string& text) {
    static const char* const kHex = "0123456789abcdef";
    std::string out = "\"";
    // Set while the last thing written was a hex escape. The byte 0x82 followed by "e" has to
    // become "\x82" "e", two literals the compiler joins, while "\x82" followed by "z" needs no
    // break.
    bool afterEscape = false;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool hexDigit = std::isxdigit(byte) != 0;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            // Ends the literal after the \n and opens another on the next line; neighbouring
            // literals are joined, so the text is unchanged and the generated table stays
            // readable.
            out += "\\n\"\n    \"";
        } else if (byte < 32 || byte >= 127) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
            afterEscape = true;
            // Skips the reset at the loop's end, so that the next character still knows it follows
            // an escape.
            continue;
        } else if (afterEscape && hexDigit) {
            out += "\" \"";  // a hex escape would swallow the digit
            out += c;
        } else {
            out += c;
        }
        afterEscape = false;
    }
    return out + "\"";
}

// A JSON string (also a JavaScript one): quotes, backslashes, control
// characters and everything outside ASCII escaped.
std::string jsonString(const std::string& utf8) {
    static const char* const kHex = "0123456789abcdef";
    const auto escaped = [](char32_t unit) {
        std::string out = "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(unit >> shift) & 15];
        return out;
    };
    std::string out = "\"";
    // A text that is not valid UTF-8 turns into a single "?" as a whole, not character by
    // character.
    for (const char32_t c : decodeUtf8(utf8).value_or(U"?")) {
        if (c == U'"' || c == U'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 32 && c < 127 && c != U'<') {  // no "</script>" either
            out += static_cast<char>(c);
        } else if (c < 0x10000) {
            out += escaped(c);
        } else {
            out += escaped(0xD800 + ((c - 0x10000) >> 10)) + escaped(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out + "\"";
}

// Gives nullopt when the file can't be opened; an empty file is an empty string, not a failure.
std::optional<std::string> readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closing flushes what is still buffered, so the check that follows also catches a write that
    // fails at the very end, such as on a full disk.
    out.close();
    if (!out) std::cerr << "make_catalogues: cannot write " << path << "\n";
    return static_cast<bool>(out);
}

// Every occurrence of `from` in `text` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The search goes on after the inserted text, so a replacement that contains `from` is not
    // replaced again and the loop ends. `from` must not be empty, since an empty string is found
    // at every position.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The page's texts of every catalogue as one JSON object: language ->
// "context\u0004Dutch" -> text, the key as gettext writes it.
std::string pageCatalogues(const std::vector<Catalogue>& catalogues) {
    std::string out = "{";
    for (const Catalogue& catalogue : catalogues) {
        // Before the first language `out` holds just the opening brace, so a size above 1 means
        // that a comma is due.
        out += (out.size() > 1 ? ",\n  " : "\n  ") + jsonString(catalogue.language) + ": {";
        bool first = true;
        for (const Entry& entry : catalogue.entries) {
            if (!entry.context.starts_with("page:")) continue;
            out += std::string(first ? "\n" : ",\n") + "    " + jsonString(entry.context + "\x04" + entry.source) +
                   ": " + jsonString(entry.text);
            first = false;
        }
        out += "}";
    }
    return out + "}";
}

// The Dutch manifest in another language: each of its strings that the
// catalogue has in the context "page: manifest" translated, and its "lang".
std::string manifestIn(const Catalogue& catalogue, std::string manifest) {
    // Looks for this exact spelling, spacing included; a manifest that writes its "lang" otherwise
    // keeps it as it is.
    manifest = replaced(manifest, "\"lang\": \"nl\"", "\"lang\": " + jsonString(catalogue.language));
    for (const Entry& entry : catalogue.entries) {
        if (entry.context != "page: manifest") continue;
        // The quotes are part of what is searched for, so "Spel" does not touch "Spelregels". A
        // string in the manifest must be spelled as jsonString writes it, escapes included, to be
        // found.
        manifest = replaced(manifest, jsonString(entry.source), jsonString(entry.text));
    }
    return manifest;
}

// Returns the program's exit status. `output` is a file for --page but an existing directory for
// --manifest, where "web" and "fr" give web/manifest-fr.webmanifest. The first manifest that can't
// be written stops the run; those before it stay.
int writePageFiles(const std::string& mode, const std::string& templatePath, const std::string& output,
                   const std::vector<Catalogue>& catalogues) {
    const auto pattern = readText(templatePath);
    if (!pattern) {
        std::cerr << "make_catalogues: cannot read " << templatePath << "\n";
        return 1;
    }
    if (mode == "--page") {
        return writeText(output, replaced(*pattern, "@VEXA_PAGE_CATALOGUES@", pageCatalogues(catalogues))) ? 0 : 1;
    }
    for (const Catalogue& catalogue : catalogues) {
        if (!writeText(output + "/manifest-" + catalogue.language + ".webmanifest", manifestIn(catalogue, *pattern))) {
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool pageFiles = mode == "--page" || mode == "--manifest";
    // The page modes have one argument more in front, the mode itself, so their catalogues start
    // at argv[4] instead of argv[3]. Having no catalogues is allowed.
    if (argc < (pageFiles ? 4 : 3)) {
        std::cerr << "usage: make_catalogues OUTPUT.cpp FUNCTION [LANGUAGE.mo...]\n"
                     "       make_catalogues --page TEMPLATE OUTPUT.js [LANGUAGE.mo...]\n"
                     "       make_catalogues --manifest MANIFEST DIRECTORY [LANGUAGE.mo...]\n";
        return 2;
    }
    // Every catalogue is read before an output is opened, so a bad .mo file leaves earlier output
    // as it was.
    std::vector<Catalogue> catalogues;
    for (int i = pageFiles ? 4 : 3; i < argc; ++i) {
        std::string problem;
        auto catalogue = readMo(argv[i], problem);
        if (!catalogue) {
            std::cerr << "make_catalogues: " << problem << "\n";
            return 1;
        }
        catalogues.push_back(std::move(*catalogue));
    }
    // Makes the output independent of the order of the arguments and keeps the order by language
    // that words.h promises.
    std::sort(catalogues.begin(), catalogues.end(),
              [](const Catalogue& a, const Catalogue& b) { return a.language < b.language; });
    if (pageFiles) return writePageFiles(mode, argv[2], argv[3], catalogues);

    const std::string function = argv[2];
    std::ofstream out(argv[1]);
    out << "// SPDX-License-Identifier: GPL-2.0-or-later\n"
           "// Made at build time by words/make_catalogues.cpp from the .po files:\n"
           "// change those, not this.\n"
           "#include \"words/words.h\"\n\n"
           "namespace {\n\n";
    for (std::size_t c = 0; c < catalogues.size(); ++c) {
        // C++ has no arrays of length zero, so a catalogue without entries gets no table. The
        // numbering keeps its gap, and the row written for it below must use the same test to put
        // {} in place of a name.
        if (catalogues[c].entries.empty()) continue;
        out << "constexpr vexa::Translation kTranslations" << c << "[] = {\n";
        for (const Entry& entry : catalogues[c].entries) {
            out << "  {" << literal(entry.context) << ",\n    " << literal(entry.source) << ",\n    "
                << literal(entry.text) << "},\n";
        }
        out << "};\n\n";
    }
    out << "constexpr vexa::Catalogue kCatalogues[] = {\n";
    for (std::size_t c = 0; c < catalogues.size(); ++c) {
        out << "  {" << literal(catalogues[c].language) << ", "
            << (catalogues[c].entries.empty() ? std::string{"{}"} : "kTranslations" + std::to_string(c)) << "},\n";
    }
    // A placeholder row, again because the array can't be empty; first(0) in the generated
    // function keeps it out of the result.
    if (catalogues.empty()) out << "  {\"\", {}},\n";
    out << "};\n\n}  // namespace\n\n";
    // A function defined by its qualified name must already be declared in its namespace.
    // "vexa::shippedCatalogues" is split into "vexa" and "shippedCatalogues" to write that
    // declaration; a name without "::" needs none.
    const std::size_t scope = function.rfind("::");
    if (scope != std::string::npos) {
        out << "namespace " << function.substr(0, scope) << " {\nstd::span<const vexa::Catalogue> "
            << function.substr(scope + 2) << "();\n}\n\n";
    }
    out << "std::span<const vexa::Catalogue> " << function << "() {\n"
        << "    return std::span<const vexa::Catalogue>{kCatalogues}.first(" << catalogues.size() << ");\n}\n";
    out.close();
    if (!out) {
        std::cerr << "make_catalogues: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
