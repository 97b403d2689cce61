// SPDX-License-Identifier: GPL-2.0-or-later
// Who hears what the game shows, as it shows it: the page's text for a
// screen reader, told from the rules' outcomes rather than read off the
// picture. The game draws, sounds and waits exactly the same whether anyone
// listens; nobody does unless a program says so.
#pragma once

#include "rules/game_state.h"
#include "rules/move_resolution.h"

namespace vexa {

class Framebuffer;

class GameListener {
public:
    virtual ~GameListener() = default;

    // Rules page `page` (1 to 6) stands on `screen`; its prompt blinks next.
    virtual void rulesPageShown(const Framebuffer& screen, int page) = 0;
    // The board is drawn: a new game's, or one carried on from `state`.
    virtual void boardShown(const GameState& state, bool carriedOn) = 0;
    // The dice line and the mark show the assignment and the mover's key is
    // awaited: once after the roll, and again after every swap.
    virtual void choiceShown(const GameState& state) = 0;
    // ESC opened the stop question; a key other than SPACE declined it.
    virtual void stopAsked(const GameState& state) = 0;
    virtual void stopDeclined(const GameState& state) = 0;
    // The move stands on the board; `after` is the state it left.
    virtual void moveShown(const GameState& after, const MoveOutcome& outcome) = 0;
    // The final totals stand on the screen; any key ends the program now.
    virtual void totalsShown(const GameState& state) = 0;
    // SPACE answered the stop question: the program ends.
    virtual void gameStopped() = 0;
};

// The listener of the game that runs now, or nullptr.
GameListener* gameListener();

// While it lives, `listener` hears the games that run; one at a time, set by
// the program that runs them (only the page's does).
class ListeningToGame {
public:
    explicit ListeningToGame(GameListener& listener);
    ~ListeningToGame();
    ListeningToGame(const ListeningToGame&) = delete;
    ListeningToGame& operator=(const ListeningToGame&) = delete;

private:
    GameListener* before_;
};

}  // namespace vexa
