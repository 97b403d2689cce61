// SPDX-License-Identifier: GPL-2.0-or-later
// The one listener of the running game.
#include "flow/game_listener.h"

namespace vexa {

namespace {

// Written only by ListeningToGame, which the program that runs the game owns.
GameListener* listening = nullptr;

}  // namespace

GameListener* gameListener() { return listening; }

ListeningToGame::ListeningToGame(GameListener& listener) : before_(listening) { listening = &listener; }

ListeningToGame::~ListeningToGame() { listening = before_; }

}  // namespace vexa
