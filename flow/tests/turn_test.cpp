// SPDX-License-Identifier: GPL-2.0-or-later
// The turn cycle: move counter, change of player, extra turns, the panel between turns.
#include <gtest/gtest.h>

#include <algorithm>

#include "flow/program.h"
#include "tests/support/screen_text.h"
#include "tests/support/test_game.h"

namespace vexa {
namespace {

using testing::kReturn;
using testing::kTab;
using testing::TestGame;
using testing::textAt;

// The mover's own confirm key, pressed at every wait; the panel as shown at
// each wait is kept for the test.
struct ConfirmingPlayer {
    // The handler keeps a pointer to this object, so the object must stay where it is and outlive
    // every turn played. Each wait appends one entry, which lets a test match panels[i] to turn i
    // + 1 as long as each turn waits once.
    explicit ConfirmingPlayer(TestGame& game) {
        game.playBy([this](TestGame& g) {
            panels.push_back({textAt(g.screen(), 22, 28, 5), textAt(g.screen(), 24, 28, 3),
                              testing::inkColour(g.screen(), 24, 1, 30), textAt(g.screen(), 24, 71, 4),
                              textAt(g.screen(), 26, 71, 4)});
            // The key has to follow the mover: the other player's confirm key would toggle the
            // assignment and cause a second wait in the same turn.
            return g.state.currentPlayer == 1 ? kReturn : kTab;
        });
    }
    // The texts are cut at fixed widths, five characters for the move and four for a score, so
    // shorter numbers keep trailing blanks.
    struct Panel {
        std::string move, player;
        int playerColour;
        std::string score1, score2;
    };
    std::vector<Panel> panels;
};

// The 12.5 seconds spent before set-up separate the two clock readings: a seed taken when the game
// object was made would be 30000 and fail.
TEST(StartGame, SeedsTheRandomNumbersFromTheClockAtSetUp) {
    TestGame game(30000.0);
    game.backend.waitUntil(secondsToCycles(12.5), {});  // time spent on the rules pages
    const double clockAtSetUp = game.console.clockSeconds();
    startGame(game.console, game.state);
    ASSERT_TRUE(game.backend.lastSeed().has_value());
    EXPECT_DOUBLE_EQ(*game.backend.lastSeed(), clockAtSetUp);
    // One above the 216 moves, because a turn counts down before it shows its move.
    EXPECT_EQ(game.state.movesLeft, 217);
}

// Set-up leaves player 2 current, so the change of player that opens the first turn brings in
// player 1. Neither throw is a double, so the second turn changes again.
TEST(PlayTurn, Player1MovesFirstAtMove216AndThePlayersAlternate) {
    TestGame game;
    game.start();
    ConfirmingPlayer player(game);
    game.drawDice(1, 2);
    game.drawDice(3, 5);
    ASSERT_TRUE(playTurn(game.console, game.state));
    EXPECT_EQ(game.state.currentPlayer, 1);
    ASSERT_TRUE(playTurn(game.console, game.state));
    EXPECT_EQ(game.state.currentPlayer, 2);

    ASSERT_EQ(player.panels.size(), 2u);
    EXPECT_EQ(player.panels[0].move, " 216 ");
    EXPECT_EQ(player.panels[0].player, " 1 ");
    EXPECT_EQ(player.panels[0].playerColour, 11);
    EXPECT_EQ(player.panels[1].move, " 215 ");
    EXPECT_EQ(player.panels[1].player, " 2 ");
    EXPECT_EQ(player.panels[1].playerColour, 13);
    EXPECT_EQ(game.state.movesLeft, 215);
}

// The panel is drawn before the turn's own point appears on it: the first 4-4 is chosen under
// score 0, and its point is read at the second wait. After 2-3 the turn passes and the score stays
// 2.
TEST(PlayTurn, ADoubleGivesTheSamePlayerTheNextTurnAndItsPointShowsThen) {
    TestGame game;
    game.start();
    ConfirmingPlayer player(game);
    game.drawDice(4, 4);
    game.drawDice(4, 4);  // a double after a double: yet another turn
    game.drawDice(2, 3);
    game.drawDice(5, 1);
    for (int turn = 0; turn < 4; ++turn) ASSERT_TRUE(playTurn(game.console, game.state));

    ASSERT_EQ(player.panels.size(), 4u);
    const char* players[] = {" 1 ", " 1 ", " 1 ", " 2 "};
    const char* scores1[] = {" 0 ", " 1 ", " 2 ", " 2 "};
    const char* moves[] = {" 216 ", " 215 ", " 214 ", " 213 "};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(player.panels[i].player, players[i]) << "turn " << i + 1;
        // A one-digit score fills three of the four characters read, as in " 2 ".
        EXPECT_EQ(player.panels[i].score1.substr(0, 3), scores1[i]) << "turn " << i + 1;
        EXPECT_EQ(player.panels[i].move, moves[i]) << "turn " << i + 1;
    }
    EXPECT_EQ(game.state.scores(1), 2);
    EXPECT_EQ(game.state.extraTurn, 0);
}

TEST(PlayTurn, AConfirmKeyTypedDuringTheRollConfirmsTheFirstAssignment) {
    TestGame game;
    game.start();
    game.drawDice(2, 5);
    game.backend.press(kReturn);  // no idle handler: the turn must not wait
    ASSERT_TRUE(playTurn(game.console, game.state));
    EXPECT_EQ(game.state.squareDie, game.state.firstDie);
    EXPECT_EQ(game.state.lineDie, game.state.secondDie);
    // An empty column fills from row 6 upwards, so this throw lands in square 2, row 6, column 5.
    EXPECT_EQ(game.state.board(game.state.squareDie, 6, game.state.lineDie), kOccupied);
}

// Starting from 2, the first turn counts down to 1 and is played; the next reaches 0 and returns
// false.
TEST(PlayTurn, TheTurnAfterMove1EndsTheGameWithoutAnything) {
    TestGame game;
    game.start();
    ConfirmingPlayer player(game);
    game.state.movesLeft = 2;
    game.drawDice(3, 3);  // a double on the last move gives no further turn
    ASSERT_TRUE(playTurn(game.console, game.state));
    EXPECT_EQ(player.panels.at(0).move, " 1   ");
    // The extra turn is still pending here, so the call below also shows that the counter outranks
    // it.
    EXPECT_EQ(game.state.extraTurn, 1);

    const GameState before = game.state;
    const std::size_t tones = game.backend.tones().size();
    game.console.setColour(15);
    const Framebuffer screen = game.console.screen();
    game.drawDice(1, 2);
    EXPECT_FALSE(playTurn(game.console, game.state));

    EXPECT_EQ(game.state.movesLeft, 0);
    // The counter is the one field allowed to differ, going from 1 to 0.
    GameState expected = before;
    expected.movesLeft = 0;
    EXPECT_TRUE(game.state == expected);
    EXPECT_EQ(game.backend.tones().size(), tones);
    EXPECT_TRUE(std::equal(screen.data(), screen.data() + 640 * 480, game.console.screen().data()));
    // No dice drawn: both scripted numbers are still there.
    EXPECT_EQ(dynamic_cast<ScriptedRandom&>(game.backend.random()).scriptedLeft(), 2u);
}

}  // namespace
}  // namespace vexa
