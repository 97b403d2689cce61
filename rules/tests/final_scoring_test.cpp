// SPDX-License-Identifier: GPL-2.0-or-later
// Final scoring: each player's savings go to the opponent, the totals, the wait, the exit.
#include <gtest/gtest.h>

#include "flow/tests/screen_text.h"
#include "flow/tests/test_game.h"
#include "rules/final_scoring.h"
#include "screen/status_panel.h"

namespace vexa {
namespace {

using testing::TestGame;
using testing::textAt;

TEST(FinishGame, AddsTheOpponentsSavingsShowsTheTotalsAndWaitsForANewKey) {
    struct Case {
        const char* name;
        std::vector<std::pair<CellPosition, std::int16_t>> balances;
        int total1, total2;
    };
    // Scores before: player 1 10, player 2 4, bank 12.
    const Case cases[] = {
        {"square 8 sums to 3, square 7 to 5", {{{8, 1, 1}, 1}, {{8, 6, 6}, 2}, {{7, 2, 3}, 5}}, 15, 7},
        {"a player who never saved gives nothing", {{{7, 4, 4}, 6}, {{7, 1, 6}, 6}}, 22, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game;
        game.start();
        GameState& s = game.state;
        for (const auto& [cell, balance] : c.balances) s.board(cell.square, cell.row, cell.column) = balance;
        s.currentPlayer = 2;
        s.movesLeft = 1;
        s.scores(1) = 10;
        s.scores(2) = 4;
        s.scores(kBank) = 12;
        refreshStatusPanel(game.console, s);
        game.console.setColour(15);  // as the last choice left it
        s.movesLeft = 0;
        // A key pressed while the end tune holds does not end the wait.
        game.backend.pressAfter(0.2, "x");
        int idles = 0;
        std::string shownTotals;
        PitCycles waitBegan = -1;
        game.backend.setOnIdle([&] {
            ++idles;
            waitBegan = game.backend.now();
            shownTotals = textAt(game.screen(), 23, 62, 14) + "|" + textAt(game.screen(), 25, 62, 14) + "|" +
                          textAt(game.screen(), 27, 62, 14);
            game.backend.pressModifier();  // Shift alone ends it too
        });

        try {
            finishGame(game.console, s);
            FAIL() << "finishGame came back";
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.status, 0);
        }

        EXPECT_EQ(idles, 1);
        EXPECT_EQ(s.scores(1), c.total1);
        EXPECT_EQ(s.scores(2), c.total2);
        EXPECT_EQ(s.scores(kBank), 12);
        const auto line = [](const char* label, int value) {
            std::string text = label + formatNumber(value);
            text.resize(14, ' ');
            return text;
        };
        EXPECT_EQ(shownTotals, line("Bank   : ", 12) + "|" + line("Tot. 1 : ", c.total1) + "|" +
                                   line("Tot. 2 : ", c.total2));
        for (int row : {23, 25, 27}) EXPECT_EQ(testing::inkColour(game.screen(), row, 62, 14), 15);
        // The score lines still show the start of the last turn.
        EXPECT_EQ(textAt(game.screen(), 24, 71, 4), " 10 ");
        EXPECT_EQ(textAt(game.screen(), 26, 71, 4), " 4  ");
        EXPECT_EQ(testing::frequenciesOf(game.backend.tones()), testing::tuneFrequencies({kEndTune}));
        // Totals and the wait came once only the tune's last note was still
        // to begin: when the sixteenth note stopped sounding.
        std::vector<TonePart> notes;
        for (const TonePart& part : game.backend.tones()) {
            if (part.frequency != 0) notes.push_back(part);
        }
        ASSERT_EQ(notes.size(), 17u);
        EXPECT_EQ(waitBegan, notes[15].start + notes[15].length);
        EXPECT_EQ(game.backend.silenceCount(), 1);
        EXPECT_TRUE(game.backend.restored());
    }
}

}  // namespace
}  // namespace vexa
