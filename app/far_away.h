// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop with someone far away: --online invites, --join joins.
#pragma once

#include "app/command_line.h"

namespace vexa::app {

// The game of --online or --join in a window: 0 at its end or a closed
// window, 1 with one line on stderr when the link or the broker fails.
int playFarAway(const CommandLine& line);

// The broker --broker names, else nats://HOST:4222 with the link's host
// (this machine's for a code or a link without one).
std::string brokerFor(const CommandLine& line);

}  // namespace vexa::app
