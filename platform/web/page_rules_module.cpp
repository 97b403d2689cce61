// SPDX-License-Identifier: GPL-2.0-or-later
// The page's rules as a small WebAssembly module of its own: where the
// picture goes and what a key gives, by the desktop's own C++, ready the
// moment the page script runs (before the program has loaded), so the
// touch layout and the keys need not wait for it.
#include <emscripten.h>

#include "platform/picture_fit.h"
#include "platform/web/page_keys.h"

namespace {

// Where the page writes a key event's KeyboardEvent.code and .key, as UTF-8.
constexpr int kEventText = 64;
char eventText[2 * kEventText];

}  // namespace

// The picture's left, top, width and height in CSS pixels, for a view of
// `width` x `height` CSS pixels at `pixelRatio` device pixels per CSS pixel,
// then its nearest-neighbour step; whole multiples only when `whole`.
extern "C" EMSCRIPTEN_KEEPALIVE const double* vexa_fit_picture(double width, double height, double pixelRatio,
                                                               int whole) {
    static double place[5];
    const vexa::ViewFit fit = vexa::fitPictureInView(
        width, height, pixelRatio, whole != 0 ? vexa::PictureScaling::kWhole : vexa::PictureScaling::kFill);
    place[0] = fit.x;
    place[1] = fit.y;
    place[2] = fit.w;
    place[3] = fit.h;
    place[4] = fit.step;
    return place;
}

// Where the page puts the event's code (kEventText bytes), then its key.
extern "C" EMSCRIPTEN_KEEPALIVE char* vexa_key_event() { return eventText; }

// What the key event written there gives, with `modifiers` Shift 1, Ctrl 2,
// Alt 4, AltGraph 8, Meta 16: the count of bytes to queue (0 to 2), 4 when
// the browser's own handling stops, the first byte times 256, the second
// times 65536.
extern "C" EMSCRIPTEN_KEEPALIVE int vexa_translate_key(int codeLength, int keyLength, int modifiers) {
    const auto text = [](int at, int length) {
        return length > 0 && length <= kEventText ? std::string_view(eventText + at, static_cast<std::size_t>(length))
                                                  : std::string_view();
    };
    vexa::PageKeyEvent event;
    event.code = text(0, codeLength);
    event.key = text(kEventText, keyLength);
    event.shift = (modifiers & 1) != 0;
    event.ctrl = (modifiers & 2) != 0;
    event.alt = (modifiers & 4) != 0;
    event.altGraph = (modifiers & 8) != 0;
    event.meta = (modifiers & 16) != 0;
    const vexa::PageKey key = vexa::translatePageKey(event);
    return key.count | (key.prevent ? 4 : 0) | (key.bytes[0] << 8) | (key.bytes[1] << 16);
}
