// SPDX-License-Identifier: GPL-2.0-or-later
// localStorage through the page's script. A browser that refuses its
// storage (private windows, a full quota) gives an error, never a fault.
#include "app/page_storage.h"

#include <emscripten.h>

#include <string>

namespace vexa::app {

namespace {

// clang-format off
// -1 when there is no such key, -2 when the storage cannot be reached.
EM_JS(int, vexa_js_storage_length, (const char* key), {
    try {
        // A missing key gives null, told apart from an empty value, whose length is 0. Reaching
        // window.localStorage can itself throw, so that too stands inside the try.
        const value = window.localStorage.getItem(UTF8ToString(key));
        return value === null ? -1 : value.length;
    } catch (e) {
        return -2;
    }
});
// The value's characters (ASCII: hex digits or result lines) as bytes.
EM_JS(void, vexa_js_storage_read, (const char* key, char* out, int length), {
    let value = "";
    try { value = window.localStorage.getItem(UTF8ToString(key)) || ""; } catch (e) {}
    for (let i = 0; i < length; ++i) HEAPU8[out + i] = i < value.length ? value.charCodeAt(i) & 255 : 0;
});
// 1 when the value is stored, 0 when the browser throws, as it does on a full quota; the key then
// keeps its old value.
EM_JS(int, vexa_js_storage_write, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});
// Removing a key that is not there throws nothing, so it counts as done.
EM_JS(int, vexa_js_storage_remove, (const char* key), {
    try {
        window.localStorage.removeItem(UTF8ToString(key));
        return 1;
    } catch (e) {
        return 0;
    }
});
// clang-format on

constexpr const char* kSaveKey = "vexa.save";
constexpr const char* kResultsKey = "vexa.results";
constexpr const char* kRefused = "the browser refuses its storage";

// -1 none, -2 unreachable.
int lengthOf(const std::string& key) { return vexa_js_storage_length(key.c_str()); }

// `length` must be 0 or more: a -1 or -2 from lengthOf, cast to size_t, would ask for an enormous
// string. The script fills exactly that many bytes, with zeros where the value has become shorter
// since.
std::string valueOf(const std::string& key, int length) {
    std::string value(static_cast<std::size_t>(length), '\0');
    vexa_js_storage_read(key.c_str(), value.data(), length);
    return value;
}

// Lower case only, as replaceSave writes it; 'A' to 'F' give -1, so readSave does not take them as
// hex.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Keeps no copy of the save or the results: each read and write goes to localStorage, and text_ is
// only the buffer in which replaceSave builds its hex. Refusals come back as text, since the
// script functions catch what the browser throws.
class PageStorage final : public saves::Storage {
public:
    // Two hex digits for each byte of the largest save, so replaceSave need not grow the buffer.
    PageStorage() { text_.reserve(2 * saves::kLargestSave + 1); }

    std::string where() const override { return std::string("the page's storage (") + kSaveKey + ")"; }

    Contents readSave() override {
        Contents contents;
        const int length = lengthOf(kSaveKey);
        if (length == -1) return contents;
        contents.exists = true;
        // Only -2 is left here: a save may be there but out of reach, so it is reported as
        // existing with an error, not as no save.
        if (length < 0) {
            contents.error = kRefused;
            return contents;
        }
        const std::string hex = valueOf(kSaveKey, length);
        // Anything but whole pairs of hex digits is not a save: its bytes as
        // they are then fail the checks.
        bool plain = hex.size() % 2 == 0;
        for (std::size_t i = 0; plain && i < hex.size(); ++i) plain = hexDigit(hex[i]) >= 0;
        if (!plain) {
            contents.bytes.assign(hex.begin(), hex.end());
            return contents;
        }
        // The high digit comes first: "3f" gives 3 * 16 + 15 = 63. The even length checked above
        // keeps i + 1 inside the string.
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            contents.bytes.push_back(static_cast<std::uint8_t>(hexDigit(hex[i]) * 16 + hexDigit(hex[i + 1])));
        }
        return contents;
    }

    std::string replaceSave(std::span<const std::uint8_t> bytes) override {
        // Reserved at the start: a save after a move allocates nothing.
        static constexpr char kDigits[] = "0123456789abcdef";
        text_.clear();
        for (const std::uint8_t b : bytes) {
            text_.push_back(kDigits[b >> 4]);
            text_.push_back(kDigits[b & 15]);
        }
        return vexa_js_storage_write(kSaveKey, text_.c_str()) != 0 ? std::string() : std::string(kRefused);
    }

    std::string moveSaveAside(const std::string& label, std::string& error) override {
        const int length = lengthOf(kSaveKey);
        if (length < 0) {
            error = kRefused;
            return {};
        }
        const std::string value = valueOf(kSaveKey, length);
        // Takes the first free number: with -1 and -2 in use the copy goes to -3, so no earlier
        // copy is overwritten.
        for (int n = 1; n < 1000; ++n) {
            const std::string aside = std::string(kSaveKey) + "." + label + "-" + std::to_string(n);
            const int taken = lengthOf(aside);
            if (taken >= 0) continue;
            // The copy is written before the save is removed, so a refusal at either step leaves
            // the save under its own key.
            if (taken == -2 || vexa_js_storage_write(aside.c_str(), value.c_str()) == 0 ||
                vexa_js_storage_remove(kSaveKey) == 0) {
                error = kRefused;
                return {};
            }
            return aside;
        }
        error = "no free key beside " + std::string(kSaveKey);
        return {};
    }

    bool removeSave(std::string& error) override {
        if (vexa_js_storage_remove(kSaveKey) != 0) return true;
        error = kRefused;
        return false;
    }

    saves::History readResults() override {
        saves::History history;
        const int length = lengthOf(kResultsKey);
        if (length == -1) return history;
        if (length < 0) {
            history.error = kRefused;
            return history;
        }
        const std::string text = valueOf(kResultsKey, length);
        // A last line without a newline ends at the text's size, and `at` then steps past it and
        // ends the loop: for "a\nb" it goes 0, 2, 4.
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            const std::string_view line(text.data() + at, end - at);
            if (!line.empty()) {
                if (const auto result = saves::parseResultLine(line)) {
                    history.games.push_back(*result);
                } else {
                    ++history.damagedLines;
                }
            }
            at = end + 1;
        }
        return history;
    }

    std::string appendResult(const saves::GameResult& result) override {
        const int length = lengthOf(kResultsKey);
        if (length == -2) return kRefused;
        // localStorage cannot append, so the whole text is read, extended and written back. No key
        // (-1) and an empty value (0) both start from nothing.
        std::string text = length > 0 ? valueOf(kResultsKey, length) : std::string();
        // Without this, a value that lacks its last newline would run into the new result and make
        // one unreadable line of two.
        if (!text.empty() && text.back() != '\n') text += '\n';
        text += saves::formatResultLine(result);
        return vexa_js_storage_write(kResultsKey, text.c_str()) != 0 ? std::string() : std::string(kRefused);
    }

private:
    std::string text_;
};

}  // namespace

std::unique_ptr<saves::Storage> pageStorage() { return std::make_unique<PageStorage>(); }

}  // namespace vexa::app
