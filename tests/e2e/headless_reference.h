// SPDX-License-Identifier: GPL-2.0-or-later
// What the game shows, worked out by running the same game code on the
// headless backend in this process: the picture the window must show.
#pragma once

#include "tests/e2e/picture.h"

namespace vexa::e2e {

// Page 1 of the rules once it stands complete, with the prompt in
// `promptColour` (11 or 5, the two colours it blinks in); empty if the
// headless run never showed it so.
Picture headlessPageOne(int promptColour);

}  // namespace vexa::e2e
