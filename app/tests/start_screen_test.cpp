// SPDX-License-Identifier: GPL-2.0-or-later
// The page's start screen: which choice each first press makes.
#include "app/start_screen.h"

#include <gtest/gtest.h>

namespace vexa::app {
namespace {

// Checks the three questions put to a press on the start screen: the computer or two players,
// someone far away, and the saved game carried on. A press is a key with row 0, or a click with
// key 0 and its row. waitForStart asks about far away first, then carrying on, then the computer,
// and an earlier yes ends the asking.
TEST(StartScreen, EachFirstPressMakesItsChoice) {
    struct Case {
        const char* what;
        int key;
        int row;
        bool computerFirst;
        bool computer;
    };
    // computerFirst decides just where the press names no choice: 1 and 2 mean the same with it on
    // or off, while x and a click between the rows follow it.
    const Case cases[] = {
        {"key 1", '1', 0, false, false},
        {"key 1, the computer in yellow", '1', 0, true, false},
        {"key 2", '2', 0, false, true},
        {"key 2, the computer in yellow", '2', 0, true, true},
        {"another key", 'x', 0, false, false},
        {"another key, the computer in yellow", 'x', 0, true, true},
        {"a key with no character", 0, 0, true, true},
        {"a click on two players", 0, kTwoPlayersRow, true, false},
        {"a click on the computer", 0, kComputerRow, false, true},
        {"a click between the choices", 0, kTwoPlayersRow + 1, false, false},
        {"a click between the choices, the computer in yellow", 0, kTwoPlayersRow + 1, true, true},
        {"a click off the picture", 0, 0, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(startChoosesComputer(c.key, c.row, c.computerFirst), c.computer) << c.what;
        // A yes here would win over the choice above, as far away is asked first; so both values
        // of savedGame must give no.
        EXPECT_FALSE(startChoosesFarAway(c.key, c.row, false)) << c.what;
        EXPECT_FALSE(startChoosesFarAway(c.key, c.row, true)) << c.what;
    }
}

TEST(StartScreen, ItsKeyOrAClickOnItsRowPlaysWithSomeoneFarAway) {
    struct Case {
        const char* what;
        int key;
        int row;
        bool savedGame;
        bool farAway;
    };
    // A saved game shifts the keys by one: 3 then carries it on and 4 is far away, while the row
    // to click stays the same.
    const Case cases[] = {
        {"key 3", '3', 0, false, true},
        {"key 3 with a saved game: that carries it on", '3', 0, true, false},
        {"key 4 with a saved game", '4', 0, true, true},
        {"key 4 without", '4', 0, false, false},
        {"a click on its row", 0, kFarAwayRow, false, true},
        {"a click on its row with a saved game", 0, kFarAwayRow, true, true},
        {"a click below it", 0, kFarAwayRow + 1, false, false},
    };
    for (const Case& c : cases) EXPECT_EQ(startChoosesFarAway(c.key, c.row, c.savedGame), c.farAway) << c.what;
}

TEST(StartScreen, WithASavedGameEveryPressButTheOtherTwoChoicesCarriesItOn) {
    struct Case {
        const char* what;
        int key;
        int row;
        bool carryOn;
    };
    // There is no savedGame argument: waitForStart asks this only when a game is saved.
    const Case cases[] = {
        {"key 3", '3', 0, true},
        {"a click on its row", 0, kCarryOnRow, true},
        {"another key", 'j', 0, true},
        {"a click off the choices", 0, 0, true},
        {"key 1", '1', 0, false},
        {"key 2", '2', 0, false},
        {"a click on two players", 0, kTwoPlayersRow, false},
        {"a click on the computer", 0, kComputerRow, false},
    };
    for (const Case& c : cases) EXPECT_EQ(startCarriesOn(c.key, c.row), c.carryOn) << c.what;
}

}  // namespace
}  // namespace vexa::app
