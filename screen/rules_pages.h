// SPDX-License-Identifier: GPL-2.0-or-later
// The six rules pages that open every run, before the board is drawn.
#pragma once

#include "platform/console.h"

namespace vexa {

// Shows the pages in order; ESC at the end of a page skips the rest. Leaves
// a cleared screen with colour 15 current.
void showRulesPages(Console& console);

}  // namespace vexa
