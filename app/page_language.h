// SPDX-License-Identifier: GPL-2.0-or-later
// The languages the page is asked for, and the one its start screen keeps.
#pragma once

#include <string>
#include <string_view>

namespace vexa::app {

// In order, parted by ',': the address's ?lang=, the language chosen on the
// start screen before (kept in the page's storage), the browser's own.
std::string askedPageLanguages();

// Keeps the language chosen on the start screen for the next visit.
void rememberPageLanguage(std::string_view language);

}  // namespace vexa::app
