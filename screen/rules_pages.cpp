// SPDX-License-Identifier: GPL-2.0-or-later
// The six rules pages that open every run (placeholder until the pages are written).
#include "screen/rules_pages.h"

namespace vexa {

void showRulesPages(Console& console) {
    console.clearScreen();
    console.setColour(15);
}

}  // namespace vexa
