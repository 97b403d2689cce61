// SPDX-License-Identifier: GPL-2.0-or-later
// The stop question: ending on SPACE, blinking in half-second steps, the declining key.
#include <gtest/gtest.h>

#include "flow/dice.h"
#include "flow/stop.h"
#include "tests/support/board_picture.h"
#include "tests/support/screen_text.h"
#include "tests/support/test_game.h"
#include "platform/time_of_day.h"
#include "rules/tunes.h"
#include "screen/status_panel.h"

namespace vexa {
namespace {

using testing::kEscape;
using testing::kReturn;
using testing::kSpace;
using testing::kTab;
using testing::TestGame;
using testing::textAt;

std::string row28(const Framebuffer& screen) { return textAt(screen, 28, 1, 79); }

// The question's colour in each picture presented while it stands, with the time.
struct QuestionWatch {
    explicit QuestionWatch(TestGame& game) {
        game.backend.watchPresents([this](const Framebuffer& picture, PitCycles now) {
            if (row28(picture) != kStopQuestion) return;
            colours.push_back(testing::inkColour(picture, 28, 1, 79));
            times.push_back(now);
            markShown.push_back(testing::textAt(picture, 8, 3, 1) == "\x18");
        });
    }
    std::vector<int> colours;
    std::vector<PitCycles> times;
    std::vector<bool> markShown;
};

// Player 1 to choose with dice 1 and 1: his mark stands under column 1 of square 1.
void startChoice(TestGame& game) {
    game.start();
    game.state.currentPlayer = 1;
    game.state.movesLeft = 216;
    game.state.firstDie = game.state.secondDie = 1;
    game.state.squareDie = game.state.lineDie = 1;
}

TEST(ConfirmStop, SpaceEndsTheProgramWithTheEndTuneAndNoTotals) {
    for (double start : {43200.0, 86399.8 /* midnight falls inside the first blink step */}) {
        SCOPED_TRACE(start);
        TestGame game(start);
        startChoice(game);
        QuestionWatch watch(game);
        PitCycles escapeAt = -1;
        game.playBy([&](TestGame& g) {
            escapeAt = g.backend.now();
            g.backend.pressAfter(1.3, kSpace);  // during the third blink step
            return std::string(kEscape);
        });

        try {
            chooseAssignment(game.console, game.state);
            FAIL() << "the choice came back";
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.status, 0);
        }

        // Blinking 9, 7, 9, each for a half-second step, then the answer taken.
        EXPECT_EQ(watch.colours, (std::vector<int>{9, 7, 9}));
        ASSERT_EQ(watch.times.size(), 3u);
        EXPECT_EQ(watch.times[0], escapeAt);
        const PitCycles exitAt = game.backend.silenceTimes().at(0);
        const std::vector<PitCycles> stepEnds{watch.times[1], watch.times[2]};
        // Each step ends on the first clock tick that reads half a second on.
        const PitCycles origin = game.backend.timeOfDayOrigin();
        PitCycles previous = watch.times[0];
        for (PitCycles end : stepEnds) {
            EXPECT_EQ(end, clockWaitEnd(origin + previous, 0.5) - origin);
            previous = end;
        }
        // The mark stays beside the square all the while, and when the program ends.
        for (bool shown : watch.markShown) EXPECT_TRUE(shown);
        EXPECT_EQ(textAt(game.console.screen(), 8, 3, 1), "\x18");
        // The question is still there while the end tune plays; no totals, no move.
        EXPECT_EQ(row28(game.console.screen()), kStopQuestion);
        for (int row : {23, 25, 27}) EXPECT_EQ(textAt(game.console.screen(), row, 62, 14), std::string(14, ' '));
        for (int s = 1; s <= 8; ++s) EXPECT_EQ(game.state.board(s, 6, 1), 0);
        EXPECT_EQ(game.console.screen().colour(), 15);
        EXPECT_TRUE(game.backend.restored());
        // Cue, then the end tune, whose last note the end of the program cuts off.
        EXPECT_EQ(testing::frequenciesOf(game.backend.tones()), testing::tuneFrequencies({kPromptCue, kGameTune}));
        const std::vector<TonePart> heard = game.backend.heardTones();
        EXPECT_LT(testing::frequenciesOf(heard).size(), testing::frequenciesOf(game.backend.tones()).size());
        EXPECT_GE(exitAt - escapeAt, secondsToCycles(1.5));
    }
}

TEST(ConfirmStop, AKeyPressedBeforeTheFirstStepEndsIsTheAnswer) {
    TestGame game;
    startChoice(game);
    QuestionWatch watch(game);
    game.playBy([](TestGame& g) {
        g.backend.pressAfter(0.1, kSpace);
        return std::string(kEscape);
    });
    EXPECT_THROW(chooseAssignment(game.console, game.state), ProgramExit);
    EXPECT_EQ(watch.colours, (std::vector<int>{9}));
    const PitCycles origin = game.backend.timeOfDayOrigin();
    EXPECT_GE(game.backend.silenceTimes().at(0), clockWaitEnd(origin + watch.times.at(0), 0.5) - origin);
}

TEST(ConfirmStop, TheDecliningKeyRestoresTheInstructionLineAndActsAsAChoiceKey) {
    struct Case {
        const char* name;
        std::string declining;
        int toggles;  // toggles made by the declining key
    };
    const Case cases[] = {
        {"the mover's own confirm key confirms at once", kReturn, 0},
        {"a letter toggles once", "x", 1},
        {"ESC toggles and asks no second question", kEscape, 1},
        {"the other player's confirm key toggles", kTab, 1},
        {"a key with two characters toggles", std::string{'\0'} + "P", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestGame game;
        startChoice(game);
        game.state.firstDie = game.state.squareDie = 2;
        game.state.secondDie = game.state.lineDie = 5;
        int waits = 0;
        game.playBy([&](TestGame& g) {
            ++waits;
            if (waits == 1) {
                g.backend.pressAfter(0.2, c.declining);
                return std::string(kEscape);
            }
            // Back in the choice after a toggle: the instruction line is whole again.
            EXPECT_EQ(row28(g.screen()), kInstructionLine);
            EXPECT_EQ(testing::inkColour(g.screen(), 28, 1, 79), 7);
            EXPECT_EQ(g.console.screen().colour(), 15);
            return std::string(kReturn);
        });

        chooseAssignment(game.console, game.state);

        EXPECT_EQ(waits, 1 + c.toggles);
        EXPECT_EQ(game.state.squareDie, c.toggles ? 5 : 2);
        EXPECT_EQ(row28(game.console.screen()), kInstructionLine);
        EXPECT_EQ(testing::inkColour(game.console.screen(), 28, 1, 79), 7);
        // One question cue only: the declining ESC is not taken for a new stop.
        const std::vector<int> heard = testing::frequenciesOf(game.backend.tones());
        EXPECT_EQ(std::count(heard.begin(), heard.end(), testing::tuneFrequencies({kPromptCue}).at(0)), 1);
        EXPECT_EQ(testing::checkBoardPicture(game.console.screen(), game.state), "");
    }
}

}  // namespace
}  // namespace vexa
