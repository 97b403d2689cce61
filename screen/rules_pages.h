// SPDX-License-Identifier: GPL-2.0-or-later
// The six rules pages that open every run, before the board is drawn.
#pragma once

#include <functional>

#include "platform/console.h"

namespace vexa {

// Shows the pages in order; ESC at the end of a page skips the rest. Leaves
// a cleared screen with colour 15 current. `pageShown` hears each page's
// number (1 to 6) once its text stands, before its prompt.
void showRulesPages(Console& console, const std::function<void(int page)>& pageShown = {});

// Ends the page on show: cue, page indicator, then the prompt blinking in
// half-second steps until a key is read. Raises pageNumber by one. Gives
// true when ESC dismissed the page; otherwise the screen is cleared and,
// before pages 2 to 6, holds their header with colour 7 current.
bool waitForPageKey(Console& console, int& pageNumber);

}  // namespace vexa
