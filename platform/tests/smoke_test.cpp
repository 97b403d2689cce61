// SPDX-License-Identifier: GPL-2.0-or-later
// First end-to-end checks of the console on the headless backend.
#include <gtest/gtest.h>

#include "platform/headless/headless_backend.h"

namespace vexa {
namespace {

TEST(ConsoleSmoke, PrintsPresentsAndReadsKeys) {
    HeadlessConsole h;
    h.console.setGraphicsMode();
    h.console.printText("A", false);
    h.backend.press("x");
    EXPECT_EQ(h.console.readKey(), "x");
    EXPECT_EQ(h.backend.presentCount(), 0);  // a key was waiting: no wait, no present
    h.console.waitSeconds(0.5);
    EXPECT_EQ(h.backend.presentCount(), 1);
    EXPECT_EQ(h.backend.presented().pixel(3, 2), 15);  // the A's top
    EXPECT_THROW(h.console.readKey(), ScriptExhausted);
}

TEST(ConsoleSmoke, EndTuneHoldsUntilItsSixteenthNoteHasSounded) {
    HeadlessConsole h;
    h.console.playMusic("l21o3cdefgfedc<bagfgab>c");
    ASSERT_EQ(h.backend.tones().size(), 34u);
    EXPECT_EQ(h.backend.now(), h.backend.tones()[30].start + h.backend.tones()[30].length);
    EXPECT_THROW(h.console.exitProgram(), ProgramExit);
    EXPECT_TRUE(h.backend.restored());
}

}  // namespace
}  // namespace vexa
