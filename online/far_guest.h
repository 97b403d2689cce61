// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop that joins: it runs no game, it shows the inviting side's
// pictures in its window and sends its keys, which that side's game takes
// as player 2's.
#pragma once

#include <string>

#include "online/broker.h"
#include "online/secret.h"
#include "platform/backend.h"
#include "words/words.h"

namespace vexa::online {

// Who plays whom, as the joining side says it.
inline constexpr const char* kGuestPlayers = "speler 1: op afstand, speler 2: jij";
// That line in the spoken language.
inline std::string guestPlayers() { return std::string{translated("players line", kGuestPlayers)}; }

// Until the game is over (its status) or the window is closed
// (ProgramExit). `broker` hears the inviting side's subject; `me` is this
// player's id in the game (8 bytes), the same again after a restart.
int playFromAfar(Backend& window, Broker& broker, const GameSeal& seal, const Bytes& me);

}  // namespace vexa::online
