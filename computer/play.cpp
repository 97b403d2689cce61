// SPDX-License-Identifier: GPL-2.0-or-later
// The computer in the seats the option names, the person in the others.
#include "computer/play.h"

#include <memory>

#include "computer/computer_seat.h"
#include "computer/strategy.h"

namespace vexa::computer {

Seats seatsFor(const ComputerOption& option) {
    const auto seat = [&option](int player) -> std::unique_ptr<Seat> {
        if (!option.playsFor(player)) return std::make_unique<PersonSeat>();
        return std::make_unique<ComputerSeat>(makeComputer(option.level), option.pause);
    };
    return Seats(seat(1), seat(2));
}

}  // namespace vexa::computer
