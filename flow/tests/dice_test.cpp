// SPDX-License-Identifier: GPL-2.0-or-later
// The roll with its rolling display, the doubles rule and the choice loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "flow/dice.h"
#include "flow/stop.h"
#include "platform/tests/pc_key_cases.h"
#include "platform/time_of_day.h"
#include "rules/dice_roll.h"
#include "rules/doubles_rule.h"
#include "rules/tunes.h"
#include "screen/board.h"
#include "tests/support/board_picture.h"
#include "tests/support/screen_text.h"
#include "tests/support/test_game.h"

namespace vexa {
namespace {

using testing::kReturn;
using testing::kTab;
using testing::TestGame;

std::string diceLine(int a, int b) {
    return "  Teerlingen    :        " + std::to_string(a) + "  -  " + std::to_string(b) + " ";
}

TEST(RollDice, EveryFrameShowsBothDiceOneFurtherAndTheLastShownAreTheDice) {
    // At noon; with midnight inside the roll; from 23:59:59.00, whose second
    // ends at midnight's 0.00 after 18 clock ticks instead of 19.
    for (double start : {43200.0, 86399.6, cyclesToSeconds(1573022 * kClockTickCycles + 5000)}) {
        SCOPED_TRACE(start);
        TestGame game(start);
        game.start();
        game.state.currentPlayer = 1;
        struct {
            std::vector<std::string> diceLines;
            std::vector<PitCycles> times;
        } watch;
        game.backend.watchPresents([&watch](const Framebuffer& picture, PitCycles now) {
            watch.diceLines.push_back(testing::textAt(picture, 26, 1, 33));
            watch.times.push_back(now);
        });
        game.drawDice(2, 6);
        const PitCycles t0 = game.backend.now();

        rollDice(game.console, game.state);

        ASSERT_GE(watch.diceLines.size(), 2u);
        int a = 2;
        int b = 6;
        for (std::size_t i = 0; i < watch.diceLines.size(); ++i) {
            a = a % 6 + 1;
            b = b % 6 + 1;
            ASSERT_EQ(watch.diceLines[i], diceLine(a, b)) << "pass " << i;
            // One printed pass per display refresh: no pass is skipped, none waits longer.
            if (i > 0) {
                EXPECT_LE(watch.times[i] - watch.times[i - 1], kPitHz / 60 + 1);
            }
        }
        EXPECT_EQ(game.state.firstDie, a);
        EXPECT_EQ(game.state.secondDie, b);
        // It ends at the first refresh on which the clock reads a second on.
        const PitCycles origin = game.backend.timeOfDayOrigin();
        const PitCycles secondOn = clockWaitEnd(origin + t0, 1.0) - origin;
        EXPECT_GE(game.backend.now(), secondOn);
        EXPECT_LE(game.backend.now() - secondOn, kPitHz / 60 + 1);
        EXPECT_GT(cyclesToSeconds(game.backend.now() - t0), 0.98);
        EXPECT_EQ(game.console.screen().colour(), 15);
    }
}

TEST(AssignDice, EachOutcomeOfTheDoublesRuleHasItsCueAndTheChoiceWaitsForIt) {
    // A double and a plain roll for each player; the rule itself is tested
    // with the rules.
    for (const auto& [player, first, second] : {std::tuple{1, 4, 4}, std::tuple{2, 1, 1}, std::tuple{1, 2, 5},
                                               std::tuple{2, 6, 3}}) {
        TestGame game;
        game.start();
        GameState& s = game.state;
        s.currentPlayer = static_cast<std::int16_t>(player);
        s.extraTurn = first == second ? 0 : 1;  // every roll sets it afresh
        s.firstDie = static_cast<std::int16_t>(first);
        s.secondDie = static_cast<std::int16_t>(second);
        GameState byTheRule = s;
        const DoublesOutcome rule = applyDoublesRule(byTheRule);

        assignDice(game.console, s);

        EXPECT_TRUE(s == byTheRule);
        EXPECT_EQ(testing::frequenciesOf(game.backend.tones()), testing::tuneFrequencies({rule.cue}));
        // The choice starts once only the cue's last note is still to begin.
        PitCycles lastNote = -1;
        for (const TonePart& part : game.backend.tones()) {
            if (part.frequency != 0) lastNote = part.start;
        }
        EXPECT_EQ(game.backend.now(), lastNote);
    }
}

// Where a player's mark stands on the screen for an assignment.
testing::ShownMark markFor(int player, int squareDie, int lineDie) {
    const SquareGeometry& g = kSquareGeometry[squareDie];
    if (player == 1) return {g.textRow + 6, g.textColumn + 2 * (lineDie - 1), 24, 14};
    return {g.textRow + lineDie - 1, g.textColumn - 2, '>', 14};
}

struct ChoiceStep {
    int squareDie, lineDie;  // what the screen must show while waiting
    std::string key;         // then pressed
};

// Plays a choice key by key, checking the dice line and the mark at each wait.
void playChoice(TestGame& game, int player, int first, int second, const std::vector<ChoiceStep>& steps) {
    game.start();
    game.state.currentPlayer = static_cast<std::int16_t>(player);
    std::size_t next = 0;
    game.playBy([&](TestGame& g) {
        EXPECT_LT(next, steps.size()) << "the choice waited once more than expected";
        if (next >= steps.size()) return std::string(kReturn);
        const ChoiceStep& step = steps[next++];
        EXPECT_EQ(g.shownDice(), std::pair(step.squareDie, step.lineDie)) << "wait " << next;
        EXPECT_EQ(testing::checkBoardPicture(g.screen(), g.state, markFor(player, step.squareDie, step.lineDie)),
                  "")
            << "wait " << next;
        return step.key;
    });
    game.state.firstDie = static_cast<std::int16_t>(first);
    game.state.secondDie = static_cast<std::int16_t>(second);
    game.state.squareDie = game.state.firstDie;
    game.state.lineDie = game.state.secondDie;
    chooseAssignment(game.console, game.state);
    EXPECT_EQ(next, steps.size());
    // The mark is gone once the choice is made.
    EXPECT_EQ(testing::checkBoardPicture(game.console.screen(), game.state), "");
}

TEST(ChooseAssignment, Player1TogglesWithAnyOtherKeyAndConfirmsWithReturn) {
    TestGame game;
    playChoice(game, 1, 2, 5,
               {{2, 5, "x"}, {5, 2, kTab}, {2, 5, std::string{'\0'} + "H"}, {5, 2, kReturn}});
    EXPECT_EQ(game.state.squareDie, 5);
    EXPECT_EQ(game.state.lineDie, 2);
    EXPECT_EQ(game.state.walkRow, 6);  // his column, from the bottom row
    EXPECT_EQ(game.state.walkColumn, 2);
}

TEST(ChooseAssignment, Player2ConfirmsWithTabAndReturnTogglesForHim) {
    TestGame game;
    playChoice(game, 2, 3, 4, {{3, 4, kReturn}, {4, 3, "a"}, {3, 4, kTab}});
    EXPECT_EQ(game.state.squareDie, 3);
    EXPECT_EQ(game.state.lineDie, 4);
    EXPECT_EQ(game.state.walkRow, 4);  // his row, from the left column
    EXPECT_EQ(game.state.walkColumn, 1);
}

// Keys with a modifier, as the PC's keyboard gives them, are other keys:
// they swap, and Alt+Esc asks nothing; Ctrl+Alt is Alt.
TEST(ChooseAssignment, KeysWithShiftCtrlOrAltSwapAndNeitherConfirmNorAskToStop) {
    const auto pc = [](std::string_view code, bool shift, bool ctrl, bool alt) {
        const PcKeyCase* c = findPcKeyCase(code, shift, ctrl, alt);
        EXPECT_NE(c, nullptr) << code;
        return c != nullptr ? c->gives.key() : std::string("?");
    };
    const std::string shiftTab = pc("Tab", true, false, false), ctrlTab = pc("Tab", false, true, false);
    const std::string ctrlEnter = pc("Enter", false, true, false), altEsc = pc("Escape", false, false, true);
    const std::string ctrl2 = pc("Digit2", false, true, false), ctrl6 = pc("Digit6", false, true, false);
    const std::string shiftEnter = pc("Enter", true, false, false);
    const std::string ctrlAltTab = pc("Tab", false, true, true), ctrlAltEsc = pc("Escape", false, true, true);
    const std::string ctrlAltEnter = pc("Enter", false, true, true);
    {
        TestGame game;
        playChoice(game, 2, 3, 4, {{3, 4, shiftTab}, {4, 3, ctrlTab}, {3, 4, altEsc}, {4, 3, kTab}});
        EXPECT_EQ(game.state.squareDie, 4);
        const std::vector<int> heard = testing::frequenciesOf(game.backend.tones());
        EXPECT_EQ(std::count(heard.begin(), heard.end(), testing::tuneFrequencies({kPromptCue}).at(0)), 0)
            << "no stop question";
    }
    {
        TestGame game;
        playChoice(game, 1, 2, 5, {{2, 5, ctrlEnter}, {5, 2, ctrl2}, {2, 5, ctrl6}, {5, 2, shiftEnter}});
        EXPECT_EQ(game.state.squareDie, 5) << "Shift+Enter is RETURN on a PC too";
    }
    for (const int player : {1, 2}) {
        TestGame game;
        playChoice(game, player, 2, 5,
                   {{2, 5, ctrlAltTab}, {5, 2, ctrlAltEsc}, {2, 5, ctrlAltEnter}, {5, 2, player == 1 ? kReturn : kTab}});
        EXPECT_EQ(game.state.squareDie, 5) << "player " << player;
        const std::vector<int> heard = testing::frequenciesOf(game.backend.tones());
        EXPECT_EQ(std::count(heard.begin(), heard.end(), testing::tuneFrequencies({kPromptCue}).at(0)), 0)
            << "no stop question";
    }
}

TEST(ChooseAssignment, ADoubleCannotBeToggled) {
    TestGame game;
    playChoice(game, 1, 6, 6, {{6, 6, "x"}, {6, 6, kTab}, {6, 6, kReturn}});
    EXPECT_EQ(game.state.squareDie, 6);
    EXPECT_EQ(game.state.lineDie, 6);
}

TEST(ChooseAssignment, MarksBesideSquare1AvoidItsNumber) {
    // Player 1 under column c at text row 8, column 1 + 2c; player 2 beside
    // row r at text row 1 + r, column 1; the number "1" stays at row 8, column 1.
    for (int line = 1; line <= 6; ++line) {
        EXPECT_EQ(markFor(1, 1, line).textRow, 8);
        EXPECT_EQ(markFor(1, 1, line).textColumn, 1 + 2 * line);
        EXPECT_EQ(markFor(2, 1, line).textRow, 1 + line);
        EXPECT_EQ(markFor(2, 1, line).textColumn, 1);
    }
    TestGame game;
    playChoice(game, 2, 1, 6, {{1, 6, kReturn}, {6, 1, kReturn}, {1, 6, kTab}});
}

}  // namespace
}  // namespace vexa
