// SPDX-License-Identifier: GPL-2.0-or-later
// The page's kept look, read in the browser; a browser that refuses its
// storage only forgets the choice.
#include "app/page_look.h"

#include <emscripten.h>

namespace vexa::app {

namespace {

// clang-format off
// 1 on, 0 off or nothing kept, -1 anything else (said on the console).
EM_JS(int, vexa_js_colour_blind, (), {
    let kept = null;
    try { kept = window.localStorage.getItem("vexa.colour-blind"); } catch (e) {}
    if (kept === null || kept === "off") return 0;
    if (kept === "on") return 1;
    console.warn("vexa: the page's storage holds vexa.colour-blind=" + JSON.stringify(kept.slice(0, 40)) +
                 ", not on or off: the cells show their colours alone");
    return -1;
});
// clang-format on

}  // namespace

CellLook pageCellLook() { return vexa_js_colour_blind() == 1 ? CellLook::kMarked : CellLook::kColours; }

}  // namespace vexa::app
