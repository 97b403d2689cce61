// SPDX-License-Identifier: GPL-2.0-or-later
// The seats the option names: two people (exactly the game as designed) or
// the computer in one seat or both. Run them with runGameWithSeats
// (seats/seats.h), on any backend.
#pragma once

#include "computer/computer_option.h"
#include "seats/seats.h"

namespace vexa::computer {

Seats seatsFor(const ComputerOption& option);

}  // namespace vexa::computer
