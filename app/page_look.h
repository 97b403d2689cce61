// SPDX-License-Identifier: GPL-2.0-or-later
// The board's look the page's player chose with its "Kleurenblind" button,
// kept in the browser's storage (vexa.colour-blind: on or off).
#pragma once

#include "screen/board.h"

namespace vexa::app {

// The look kept, read when a game begins; none kept gives the colours
// alone, and so does a value the page does not know, with one line on the
// browser's console.
CellLook pageCellLook();

}  // namespace vexa::app
