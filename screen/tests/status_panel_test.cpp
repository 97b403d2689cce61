// SPDX-License-Identifier: GPL-2.0-or-later
// The status panel: every text, column and colour, and numbers overwriting longer ones.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/screen_text.h"
#include "tests/support/test_game.h"
#include "screen/status_panel.h"

namespace vexa {
namespace {

using testing::inkColour;
using testing::TestGame;
using testing::textAt;

// Pads with blanks to the 80 columns of a full row and would cut anything longer, so a comparison
// also proves the rest of the row empty. Narrower spans take a substr of the result.
std::string padded(std::string text) {
    text.resize(80, ' ');
    return text;
}

// GoogleTest builds a new fixture for each test, so scores and moves set in one never reach
// another. Starting the game in the constructor also matters to the instruction line test, which
// draws nothing itself.
struct Panel : ::testing::Test {
    Panel() { game.start(); }
    const Framebuffer& screen() { return game.console.screen(); }
    TestGame game;
};

TEST_F(Panel, RefreshShowsMovePlayerAndScoresInTheirColumnsAndColours) {
    game.state.movesLeft = 216;
    game.state.currentPlayer = 1;
    game.state.scores(1) = 7;
    game.state.scores(2) = 123;
    refreshStatusPanel(game.console, game.state);

    EXPECT_EQ(textAt(screen(), 22, 1, 80),
              padded("         Zet    :           216      ---------VEXA---------       Scores:"));
    EXPECT_EQ(textAt(screen(), 24, 1, 80),
              padded("      Speler    :           1        ---------VEXA---------       1 :  7 "));
    // Starts at column 38 because the left part of this row belongs to the dice line; 43 columns
    // from there end at column 80.
    EXPECT_EQ(textAt(screen(), 26, 38, 43), padded("---------VEXA---------       2 :  123 ").substr(0, 43));
    EXPECT_EQ(inkColour(screen(), 22, 1, 80), 6);
    // The left part of row 24 follows the mover: 11 for player 1 here, 13 for player 2 after the
    // second refresh.
    EXPECT_EQ(inkColour(screen(), 24, 1, 30), 11);
    EXPECT_EQ(inkColour(screen(), 24, 38, 36), 11);
    EXPECT_EQ(inkColour(screen(), 26, 38, 38), 13);
    // A three-digit score: digits in columns 72-74, the trailing space in 75.
    EXPECT_EQ(textAt(screen(), 26, 71, 5), " 123 ");
    EXPECT_EQ(screen().colour(), 6);

    game.state.currentPlayer = 2;
    refreshStatusPanel(game.console, game.state);
    EXPECT_EQ(textAt(screen(), 24, 1, 30), "      Speler    :           2 ");
    EXPECT_EQ(inkColour(screen(), 24, 1, 30), 13);
}

TEST_F(Panel, AShorterNumberLeavesNoStaleDigit) {
    struct Step {
        int before, after;
        const char* shown;  // columns 28-32 of the move line
    };
    // Numbers start at column 29. 100 fills 29 to 31, so 99 must blank column 31 or the line would
    // read 990; 9 after 10 must blank column 30. 217 to 216 keeps its width.
    for (const Step& step : {Step{100, 99, " 99  "}, Step{10, 9, " 9   "}, Step{217, 216, " 216 "}}) {
        game.state.currentPlayer = 1;
        game.state.movesLeft = static_cast<std::int16_t>(step.before);
        // This first refresh puts the longer number on screen, giving the second one something to
        // overwrite.
        refreshStatusPanel(game.console, game.state);
        game.state.movesLeft = static_cast<std::int16_t>(step.after);
        refreshStatusPanel(game.console, game.state);
        EXPECT_EQ(textAt(screen(), 22, 28, 5), step.shown) << step.before << " -> " << step.after;
    }
}

TEST_F(Panel, DiceLineHasItsFixedColumnsAndLeavesYellowCurrent) {
    showDiceLine(game.console, 3, 5);
    EXPECT_EQ(textAt(screen(), 26, 1, 34), "  Teerlingen    :        3  -  5  ");
    EXPECT_EQ(textAt(screen(), 26, 26, 1), "3");
    EXPECT_EQ(textAt(screen(), 26, 29, 1), "-");
    EXPECT_EQ(textAt(screen(), 26, 32, 1), "5");
    EXPECT_EQ(inkColour(screen(), 26, 1, 33), 14);
    EXPECT_EQ(screen().colour(), 14);
}

TEST_F(Panel, InstructionLineIsGreyAndLeavesWhiteCurrent) {
    EXPECT_EQ(textAt(screen(), 28, 1, 80),
              "Bevestig met RETURN (sp. 1) of TAB (sp. 2); toggel met andere toets (ESC = END) ");
    EXPECT_EQ(inkColour(screen(), 28, 1, 80), 7);
    EXPECT_EQ(screen().colour(), 15);
}

TEST_F(Panel, FinalTotalsStandBetweenTheScoreLinesInTheColourLeftCurrent) {
    game.state.currentPlayer = 1;
    game.state.movesLeft = 1;
    game.state.scores(1) = 40;
    game.state.scores(2) = 9;
    refreshStatusPanel(game.console, game.state);
    // Changing the scores without another refresh tells the two apart: the totals must show 131
    // and 15 while the score lines still hold 40 and 9.
    game.state.scores(1) = 131;
    game.state.scores(2) = 15;
    game.state.scores(kBank) = 24;
    // A refresh leaves colour 6 current, so finding 15 in the totals proves they are drawn in the
    // caller's colour.
    game.console.setColour(15);
    showFinalTotals(game.console, game.state);

    EXPECT_EQ(textAt(screen(), 23, 62, 19), padded("Bank   :  24 ").substr(0, 19));
    EXPECT_EQ(textAt(screen(), 25, 62, 19), padded("Tot. 1 :  131 ").substr(0, 19));
    EXPECT_EQ(textAt(screen(), 27, 62, 19), padded("Tot. 2 :  15 ").substr(0, 19));
    for (int row : {23, 25, 27}) EXPECT_EQ(inkColour(screen(), row, 62, 19), 15) << row;
    // The score lines keep what the last refresh showed.
    EXPECT_EQ(textAt(screen(), 24, 71, 4), " 40 ");
    EXPECT_EQ(textAt(screen(), 26, 71, 4), " 9  ");
}

}  // namespace
}  // namespace vexa
