// SPDX-License-Identifier: GPL-2.0-or-later
// The meaning of each key at the mover's choice, and a choice followed key
// by key as a seat follows the keys the game takes.
#include "rules/choice_step.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexa {
namespace {

// Two tables drive the key handling. The first hands meaningAtChoice a key, the mover's confirm
// key and whether the stop question is open, and compares the meaning returned. The second feeds
// key sequences through takeChoiceKey into one ChoiceProgress, so a key's effect depends on those
// before it, and compares the flags at the end. The last test swaps a dice assignment on a bare
// GameState.
const std::string kEsc = "\x1b";
// Built from a character list because the string starts with a zero: a plain literal would be cut
// off there when converted.
const std::string kArrowUp = std::string{'\0', 0x48};

TEST(ChoiceStep, WhatAKeyMeansAtTheChoiceAndAsTheStopAnswer) {
    struct Case {
        std::string key;
        char confirm;
        bool answering;
        ChoiceKey meaning;
    };
    const Case cases[] = {
        {"\r", '\r', false, ChoiceKey::kConfirm},
        {"\t", '\t', false, ChoiceKey::kConfirm},
        {"\t", '\r', false, ChoiceKey::kSwap},  // the other player's key
        {"t", '\t', false, ChoiceKey::kSwap},
        {" ", '\r', false, ChoiceKey::kSwap},  // SPACE stops only as the answer
        {kArrowUp, '\r', false, ChoiceKey::kSwap},
        {kArrowUp.substr(0, 1), '\r', false, ChoiceKey::kSwap},  // as readKey gives it
        {kEsc, '\r', false, ChoiceKey::kAskStop},
        {kEsc + "x", '\r', false, ChoiceKey::kSwap},
        // Answering the stop question.
        {" ", '\r', true, ChoiceKey::kStop},
        {"\r", '\r', true, ChoiceKey::kConfirm},  // no, and confirms
        {"\t", '\r', true, ChoiceKey::kSwap},
        {kEsc, '\r', true, ChoiceKey::kSwap},  // no, and swaps: it does not ask again
        {"n", '\t', true, ChoiceKey::kSwap},
    };
    for (const Case& c : cases) {
        // The first character is printed as a number since control characters would not show; the
        // size tells ESC alone from ESC followed by "x".
        EXPECT_EQ(meaningAtChoice(c.key, c.confirm, c.answering), c.meaning)
            << "key " << static_cast<int>(c.key[0]) << " size " << c.key.size() << (c.answering ? " answering" : "");
    }
    for (char confirm : {'\r', '\t'}) EXPECT_EQ(meaningAtChoice(kSwapKey, confirm, false), ChoiceKey::kSwap);
}

TEST(ChoiceStep, AChoiceFollowedKeyByKey) {
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        // Flags in the order swapped, askingStop, confirmed, stopped. For "t", ESC, "\r" the swap
        // sets the first, ESC the second, and the answer clears the second and sets the third:
        // {true, false, true, false}.
        ChoiceProgress after;
    };
    const Case cases[] = {
        {"confirm at once", {"\r"}, {false, false, true, false}},
        {"swap twice, then confirm", {"t", "x", "\r"}, {false, false, true, false}},
        {"ESC asks", {"t", kEsc}, {true, true, false, false}},
        {"ESC answered by ESC swaps", {kEsc, kEsc}, {true, false, false, false}},
        {"an answer that confirms", {"t", kEsc, "\r"}, {true, false, true, false}},
        {"SPACE stops", {kEsc, " "}, {false, false, false, true}},
        {"a held ESC: asked, answered, asked", {kEsc, kEsc, kEsc}, {true, true, false, false}},
        {"keys after the confirm change nothing", {"\r", "t", kEsc}, {false, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChoiceProgress progress;
        // The same progress is carried through the sequence, so two swaps cancel out.
        for (const std::string& key : c.keys) takeChoiceKey(progress, key, '\r');
        EXPECT_EQ(progress.swapped, c.after.swapped);
        EXPECT_EQ(progress.askingStop, c.after.askingStop);
        EXPECT_EQ(progress.confirmed, c.after.confirmed);
        EXPECT_EQ(progress.stopped, c.after.stopped);
    }
}

TEST(ChoiceStep, SwappingTheAssignmentTwiceGivesItBack) {
    GameState state{};
    // The dice must differ: with a double, a swap that did nothing would pass too.
    state.firstDie = state.squareDie = 2;
    state.secondDie = state.lineDie = 5;
    swapAssignment(state);
    EXPECT_EQ(state.squareDie, 5);
    EXPECT_EQ(state.lineDie, 2);
    swapAssignment(state);
    EXPECT_EQ(state.squareDie, 2);
    EXPECT_EQ(state.lineDie, 5);
}

}  // namespace
}  // namespace vexa
