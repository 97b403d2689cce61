// SPDX-License-Identifier: GPL-2.0-or-later
// The browser backend's C++ half; the page half is page.js. Calls cross as
// plain numbers and pointers into the module's memory.
#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/palette.h"

namespace vexa {

namespace {

// clang-format off
EM_JS(double, vexa_js_start_clock, (), { return Module.vexaPage.startClock(); });
EM_JS(double, vexa_js_now_ms, (), { return Module.vexaPage.nowMs(); });
EM_JS(void, vexa_js_present, (const void* rgba, int x, int y, int w, int h), {
    Module.vexaPage.present(rgba, x, y, w, h);
});
EM_JS(int, vexa_js_take_key, (char* out), { return Module.vexaPage.takeKey(out); });
// The async imports suspend the C++ stack until the promise settles, so to the caller they look
// like blocking calls while the browser goes on handling events.
EM_ASYNC_JS(void, vexa_js_sleep, (double ms), { await Module.vexaPage.sleep(ms); });
// The pointers are byte addresses, and HEAP32 counts in 4-byte words: address 4096 is index 1024.
EM_ASYNC_JS(int, vexa_js_wait_start, (int* row, int* column), {
    const press = await Module.vexaPage.waitForStart();
    HEAP32[row >> 2] = press.row;
    HEAP32[column >> 2] = press.column || 0;
    return press.key;
});
EM_JS(int, vexa_js_joining, (), { return Module.vexaOnline.joining() ? 1 : 0; });
EM_ASYNC_JS(int, vexa_js_invite, (int again), { return await Module.vexaOnline.invite(again !== 0); });
EM_JS(int, vexa_js_far_kept, (), { return Module.vexaOnline.kept() ? 1 : 0; });
EM_JS(void, vexa_js_far_forget, (), { Module.vexaOnline.forget(); });
EM_ASYNC_JS(int, vexa_js_join, (), { return await Module.vexaOnline.join(); });
EM_JS(int, vexa_js_offered_computer, (), { return Module.vexaPage.offeredComputer(); });
EM_JS(int, vexa_js_offered_level, (), { return Module.vexaPage.offeredLevel(); });
EM_JS(void, vexa_js_show_players, (const char* text), { Module.vexaPage.showPlayers(UTF8ToString(text)); });
EM_JS(void, vexa_js_tell_reader, (const char* kind, const char* text), {
    Module.vexaReader.tell(UTF8ToString(kind), UTF8ToString(text));
});
// JSON.parse throws on malformed text, so the string must be one complete JSON value.
EM_JS(void, vexa_js_show_moment, (const char* json), { Module.vexaPage.moment(JSON.parse(UTF8ToString(json))); });
EM_JS(void, vexa_js_play, (const double* parts, int count), { Module.vexaPage.playTones(parts, count); });
EM_JS(void, vexa_js_silence, (), { Module.vexaPage.silence(); });
// clang-format on

// Little-endian RGBA words, as a canvas ImageData reads them.
constexpr std::uint32_t toRgbaWord(std::uint32_t rgb) {
    // Swaps red and blue and sets alpha to opaque: 0xAA5500 becomes 0xFF0055AA, which lies in
    // memory as AA 55 00 FF.
    return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

constexpr std::array<std::uint32_t, 16> kRgbaWords = [] {
    std::array<std::uint32_t, 16> words{};
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = toRgbaWord(kPaletteRgb[i]);
    return words;
}();

PitCycles msToCycles(double ms) {
    return std::llround(ms * static_cast<double>(kPitHz) / 1000.0);
}

}  // namespace

// The buffer starts as a whole picture in palette colour 0, because present() later fills in only
// the areas that changed.
WebBackend::WebBackend()
    : rgba_(static_cast<std::size_t>(Framebuffer::kWidth) * Framebuffer::kHeight, kRgbaWords[0]) {
    origin_ = msToCycles(vexa_js_start_clock());
}

// Keeps only a pointer, so the keyboard must outlive its use here. Presses the page collected
// before this moment are handed over at once.
void WebBackend::attach(Keyboard& keyboard) {
    keyboard_ = &keyboard;
    takeKeys();
}

PitCycles WebBackend::now() { return msToCycles(vexa_js_now_ms()); }

// Converts just the changed areas, whose x1 and y1 lie one past the last pixel. The rest of rgba_
// still holds earlier pictures, so the buffer must not be cleared between calls.
void WebBackend::present(const Framebuffer& screen) {
    const std::uint8_t* pixels = screen.data();
    for (const PixelRect& area : screen.changedAreas()) {
        for (int y = area.y0; y < area.y1; ++y) {
            const std::size_t row = static_cast<std::size_t>(y) * Framebuffer::kWidth;
            for (int x = area.x0; x < area.x1; ++x) {
                // The mask keeps the index inside the 16-entry colour table.
                rgba_[row + static_cast<std::size_t>(x)] = kRgbaWords[pixels[row + static_cast<std::size_t>(x)] & 15];
            }
        }
        // Passes the start of the whole buffer, not of the area; x and y say where the area lies
        // in it.
        vexa_js_present(rgba_.data(), area.x0, area.y0, area.width(), area.height());
    }
}

PitCycles WebBackend::nextFrame() {
    // The page cannot tell the refresh phase in advance: a steady 60 Hz grid.
    const PitCycles t = now();
    // The number of the first grid frame after t; a time exactly on a frame gives the following
    // one.
    const PitCycles k = t * 60 / kPitHz + 1;
    // Rounds up, so that asking again at the returned time moves on. With 100 cycles a second, t =
    // 50 gives k = 31 and 52; rounding down would give 51, and asking at 51 would give 51 again.
    return (k * kPitHz + 59) / 60;
}

// Drains the page's queue. Without a keyboard it takes nothing, so the presses stay with the page
// until attach().
void WebBackend::takeKeys() {
    if (keyboard_ == nullptr) return;
    char key[2];
    for (;;) {
        // Zero means no more keys and a negative number a modifier alone; otherwise the low byte
        // is the length and the rest the seat. 514 is two bytes from seat 2.
        const int taken = vexa_js_take_key(key);
        if (taken == 0) return;
        if (taken < 0) {
            keyboard_->pressModifier();
            continue;
        }
        // The page checked the length (1 or 2) and the seat (here or far away).
        const int length = std::clamp(taken & 0xFF, 1, 2);
        keyboard_->press(std::string_view(key, static_cast<std::size_t>(length)), taken >> 8);
    }
}

void WebBackend::waitUntil(PitCycles deadline, const std::function<bool()>& wakeWhen) {
    for (;;) {
        // Keys go in before the test, so wakeWhen sees the newest press. It is also asked before
        // the deadline is checked, so it runs at least once even when the deadline has passed.
        takeKeys();
        if (wakeWhen && wakeWhen()) return;
        double ms = -1;  // until a key
        if (deadline != kForever) {
            // Worked out afresh on each round: after a key that does not satisfy wakeWhen, only
            // the remaining time is slept.
            const PitCycles left = deadline - now();
            if (left <= 0) return;
            ms = cyclesToSeconds(left) * 1000.0;
        }
        // Returns at the deadline or as soon as a key arrives.
        vexa_js_sleep(ms);
    }
}

void WebBackend::playTones(std::span<const TonePart> parts) {
    // The page reads start, length and frequency as three doubles a part;
    // they go over in chunks of a fixed table, so a tune allocates nothing.
    constexpr std::size_t kChunk = 64;
    std::array<double, 3 * kChunk> flat;
    while (!parts.empty()) {
        const std::size_t n = std::min(parts.size(), kChunk);
        for (std::size_t i = 0; i < n; ++i) {
            flat[3 * i] = static_cast<double>(parts[i].start);
            flat[3 * i + 1] = static_cast<double>(parts[i].length);
            flat[3 * i + 2] = static_cast<double>(parts[i].frequency);
        }
        // The count is in parts, not doubles: 150 parts go over as 64, 64 and 22. The table is
        // refilled for the next chunk, so the page has to read it during the call.
        vexa_js_play(flat.data(), static_cast<int>(n));
        parts = parts.subspan(n);
    }
}

void WebBackend::silence() { vexa_js_silence(); }

int WebBackend::offeredComputer() { return vexa_js_offered_computer(); }

int WebBackend::offeredLevel() { return vexa_js_offered_level(); }

StartPress WebBackend::waitForStartPress() {
    StartPress press;
    // The key comes back as the result, while row and column are written through the pointers once
    // the wait ends.
    press.key = vexa_js_wait_start(&press.row, &press.column);
    return press;
}

bool WebBackend::joiningFarAway() { return vexa_js_joining() != 0; }

// The number the page returns is dropped; the caller learns only that the wait is over.
void WebBackend::inviteFarAway(bool again) { vexa_js_invite(again ? 1 : 0); }

bool WebBackend::farAwayGameKept() { return vexa_js_far_kept() != 0; }

void WebBackend::forgetFarAwayGame() { vexa_js_far_forget(); }

int WebBackend::showFarAwayGame() { return vexa_js_join(); }

void WebBackend::showPlayers(const std::string& text) { vexa_js_show_players(text.c_str()); }

// The import copies both texts into JavaScript strings during the call, so the pointers need not
// last beyond it.
void WebBackend::tellReader(const char* kind, const std::string& text) { vexa_js_tell_reader(kind, text.c_str()); }
void WebBackend::showMoment(const std::string& json) { vexa_js_show_moment(json.c_str()); }

}  // namespace vexa
