// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of key downs and text events paired into presses, with the event
// orders SDL gives on X.
#include "platform/sdl/key_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/tests/us_layout.h"

namespace vexa {
namespace {

// One SDL event as the backend hands it on.
struct Step {
    enum Kind { kDown, kRepeat, kUp, kText, kFocus, kSettle } kind;
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    Uint16 modifiers = KMOD_NONE;
    const char* text = "";
};

Step down(SDL_Scancode scancode, Uint16 modifiers = KMOD_NONE) { return {Step::kDown, scancode, modifiers}; }
Step repeat(SDL_Scancode scancode, Uint16 modifiers = KMOD_NONE) { return {Step::kRepeat, scancode, modifiers}; }
Step up(SDL_Scancode scancode) { return {Step::kUp, scancode}; }
Step text(const char* utf8) { return {Step::kText, SDL_SCANCODE_UNKNOWN, KMOD_NONE, utf8}; }
const Step kFocus{Step::kFocus};
const Step kSettle{Step::kSettle};

struct Outcome {
    std::vector<std::string> queued;
    std::uint64_t keyDowns = 0;
    int windowKeys = 0;  // Alt+Enter
};

// The US layout's symbol of a key: Ctrl with a letter and Alt with a key
// that types look at it.
SDL_Keycode symbolOf(SDL_Scancode scancode) { return usSymbol(scancode); }

Outcome run(const std::vector<Step>& steps) {
    Keyboard keyboard;
    KeyInput input;
    input.attach(keyboard);
    Outcome outcome;
    for (const Step& step : steps) {
        switch (step.kind) {
            case Step::kDown:
            case Step::kRepeat:
                if (input.keyDown(step.scancode, symbolOf(step.scancode), step.modifiers,
                                  step.kind == Step::kRepeat)) {
                    ++outcome.windowKeys;
                }
                break;
            case Step::kUp:
                input.keyUp();
                break;
            case Step::kText:
                input.text(step.text);
                break;
            case Step::kFocus:
                input.focusGained();
                break;
            case Step::kSettle:
                input.settle();
                break;
        }
    }
    input.settle();
    for (std::string key = keyboard.take(); !key.empty(); key = keyboard.take()) {
        outcome.queued.push_back(key);
    }
    outcome.keyDowns = keyboard.keyDowns();
    return outcome;
}

const std::string kEnd = extendedKey(79);

// A sequence of events and what it must give.
struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> queued;
    std::uint64_t keyDowns;
    int windowKeys = 0;
};

template <std::size_t N>
void expectOutcomes(const Case (&cases)[N]) {
    for (const Case& c : cases) {
        const Outcome outcome = run(c.steps);
        EXPECT_EQ(outcome.queued, c.queued) << c.what;
        EXPECT_EQ(outcome.keyDowns, c.keyDowns) << c.what;
        EXPECT_EQ(outcome.windowKeys, c.windowKeys) << c.what;
    }
}

TEST(SdlKeysTest, KeypadKeyIsItsDigitWhenTextComesElseItsCursorKey) {
    const Case cases[] = {
        {"Num Lock on", {down(SDL_SCANCODE_KP_1, KMOD_NUM), text("1"), up(SDL_SCANCODE_KP_1)}, {"1"}, 1},
        {"Num Lock off", {down(SDL_SCANCODE_KP_1), up(SDL_SCANCODE_KP_1)}, {kEnd}, 1},
        // X gives no text: Shift undoes Num Lock, as on a PC.
        {"Shift with Num Lock on",
         {down(SDL_SCANCODE_LSHIFT, KMOD_NUM | KMOD_LSHIFT), down(SDL_SCANCODE_KP_1, KMOD_NUM | KMOD_LSHIFT),
          up(SDL_SCANCODE_KP_1), up(SDL_SCANCODE_LSHIFT)},
         {kEnd}, 2},
        // SDL's idea of Num Lock may be out of step with the X server's.
        {"text though SDL has Num Lock off", {down(SDL_SCANCODE_KP_1), text("1")}, {"1"}, 1},
        {"the last event of a wait", {down(SDL_SCANCODE_KP_1), kSettle}, {kEnd}, 1},
        {"in order before the next key",
         {down(SDL_SCANCODE_KP_8), down(SDL_SCANCODE_A), text("a"), down(SDL_SCANCODE_KP_2)},
         {extendedKey(72), "a", extendedKey(80)}, 3},
        {"held down", {down(SDL_SCANCODE_KP_1, KMOD_NUM), text("1"), repeat(SDL_SCANCODE_KP_1, KMOD_NUM), text("1"),
                       repeat(SDL_SCANCODE_KP_1), repeat(SDL_SCANCODE_KP_1)},
         {"1", "1", kEnd, kEnd}, 4},
        {"point with Num Lock on", {down(SDL_SCANCODE_KP_PERIOD, KMOD_NUM), text(",")}, {","}, 1},
        {"point with Num Lock off", {down(SDL_SCANCODE_KP_PERIOD)}, {extendedKey(83)}, 1},
        // 5 without Num Lock has no code: a key for "any key", nothing queued.
        {"5 with Num Lock off", {down(SDL_SCANCODE_KP_5), up(SDL_SCANCODE_KP_5)}, {}, 1},
    };
    expectOutcomes(cases);
}

TEST(SdlKeysTest, EachTypedCharacterIsOnePress) {
    const Case cases[] = {
        {"a key and its text", {down(SDL_SCANCODE_A), text("a"), up(SDL_SCANCODE_A)}, {"a"}, 1},
        {"with Shift", {down(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), down(SDL_SCANCODE_A, KMOD_LSHIFT), text("A")},
         {"A"}, 2},
        {"fast typing", {down(SDL_SCANCODE_A), text("a"), down(SDL_SCANCODE_B), up(SDL_SCANCODE_A), text("b")},
         {"a", "b"}, 2},
        // A dead key types nothing itself; the key after it types the accent.
        {"a dead key", {down(SDL_SCANCODE_LEFTBRACKET), up(SDL_SCANCODE_LEFTBRACKET), down(SDL_SCANCODE_E),
                        text("\xC3\xAA")},
         {"\x88"}, 2},
        // An input method that takes the keys sends only what they make.
        {"text without a key down", {text("\xC3\xA9")}, {"\x82"}, 1},
        {"text for a key and then text alone", {down(SDL_SCANCODE_A), text("a"), text("b")}, {"a", "b"}, 2},
        {"no code page 437 character", {down(SDL_SCANCODE_E, KMOD_RALT), text("\xE2\x82\xAC")}, {}, 1},
        {"Ctrl and a letter", {down(SDL_SCANCODE_LCTRL, KMOD_LCTRL), down(SDL_SCANCODE_C, KMOD_LCTRL)}, {"\x03"}, 2},
        // A held letter repeats like a PC's; a held Shift or Ctrl does not go down again.
        {"held letter", {down(SDL_SCANCODE_A), text("a"), repeat(SDL_SCANCODE_A), text("a")}, {"a", "a"}, 2},
        {"held Shift", {down(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), repeat(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT),
                        repeat(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT)},
         {}, 1},
    };
    expectOutcomes(cases);
}

TEST(SdlKeysTest, ModifiersHeldWhenTheFocusComesBackAreNoNewKeys) {
    const Case cases[] = {
        // Alt+Tab into the window: SDL reports Alt going down with the focus.
        {"Alt of Alt+Tab", {kFocus, down(SDL_SCANCODE_LALT, KMOD_LALT), kSettle, up(SDL_SCANCODE_LALT)}, {}, 0},
        {"Shift held", {kFocus, down(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), kSettle, up(SDL_SCANCODE_LSHIFT)}, {}, 0},
        {"Ctrl and AltGr held",
         {kFocus, down(SDL_SCANCODE_LCTRL, KMOD_LCTRL), down(SDL_SCANCODE_RALT, KMOD_LCTRL | KMOD_RALT), kSettle,
          up(SDL_SCANCODE_RALT), up(SDL_SCANCODE_LCTRL)},
         {}, 0},
        {"pressed after the focus came", {kFocus, kSettle, down(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT)}, {}, 1},
        {"Alt pressed after the focus came",
         {kFocus, kSettle, down(SDL_SCANCODE_LALT, KMOD_LALT), up(SDL_SCANCODE_LALT)}, {}, 1},
        {"a key held with Shift still counts",
         {kFocus, down(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), kSettle, down(SDL_SCANCODE_A, KMOD_LSHIFT), text("A")},
         {"A"}, 1},
    };
    expectOutcomes(cases);
}

TEST(SdlKeysTest, KeysWithCtrlOrAltGiveThePcsCodeAndNotTheTextTheyType) {
    const Case cases[] = {
        {"Ctrl and 1: nothing, though \"1\" is typed",
         {down(SDL_SCANCODE_LCTRL, KMOD_LCTRL), down(SDL_SCANCODE_1, KMOD_LCTRL), text("1")}, {}, 2},
        {"Alt and 2, then 2 alone",
         {down(SDL_SCANCODE_LALT, KMOD_LALT), down(SDL_SCANCODE_2, KMOD_LALT), text("2"), up(SDL_SCANCODE_2),
          up(SDL_SCANCODE_LALT), down(SDL_SCANCODE_2), text("2")},
         {extendedKey(121), "2"}, 3},
        {"Shift and Tab", {down(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), down(SDL_SCANCODE_TAB, KMOD_LSHIFT)},
         {extendedKey(15)}, 2},
        {"Ctrl and Enter", {down(SDL_SCANCODE_RCTRL, KMOD_RCTRL), down(SDL_SCANCODE_RETURN, KMOD_RCTRL)}, {"\n"}, 2},
        {"AltGr (Mode) and 2 types what the layout gives",
         {down(SDL_SCANCODE_2, KMOD_MODE), text("@")}, {"@"}, 1},
        {"Alt and Esc", {down(SDL_SCANCODE_LALT, KMOD_LALT), down(SDL_SCANCODE_ESCAPE, KMOD_LALT)}, {extendedKey(1)}, 2},
        // Alt goes over Ctrl, as on a PC.
        {"Ctrl, Alt and Tab",
         {down(SDL_SCANCODE_LCTRL, KMOD_LCTRL), down(SDL_SCANCODE_LALT, KMOD_LCTRL | KMOD_LALT),
          down(SDL_SCANCODE_TAB, KMOD_LCTRL | KMOD_LALT)},
         {extendedKey(165)}, 3},
        {"Ctrl, Alt and Esc", {down(SDL_SCANCODE_ESCAPE, KMOD_RCTRL | KMOD_LALT)}, {extendedKey(1)}, 1},
        {"Ctrl, Alt and Space: a space, whatever text comes",
         {down(SDL_SCANCODE_SPACE, KMOD_LCTRL | KMOD_LALT), text(" ")}, {" "}, 1},
        {"Ctrl, Alt and a letter", {down(SDL_SCANCODE_A, KMOD_LCTRL | KMOD_LALT), text("a")}, {extendedKey(30)}, 1},
        // AltGr is Alt on the keys where the layout puts nothing.
        {"AltGr (Mode) and Tab", {down(SDL_SCANCODE_TAB, KMOD_MODE)}, {extendedKey(165)}, 1},
        {"AltGr (Mode) and Esc", {down(SDL_SCANCODE_ESCAPE, KMOD_MODE)}, {extendedKey(1)}, 1},
        {"AltGr (Mode) and a letter that types itself", {down(SDL_SCANCODE_Q, KMOD_MODE), text("q")},
         {extendedKey(16)}, 1},
        {"Ctrl and AltGr type what the layout gives", {down(SDL_SCANCODE_2, KMOD_LCTRL | KMOD_RALT), text("@")},
         {"@"}, 1},
        // Right Alt is AltGr on many layouts, and SDL says Alt for it: the
        // text tells. Its own character (either case) is Alt, another one
        // (or none in code page 437) is what AltGr typed.
        {"Right Alt and Z with Shift", {down(SDL_SCANCODE_Z, KMOD_RALT | KMOD_LSHIFT), text("Z")},
         {extendedKey(44)}, 1},
        {"AltGr and 2 types @", {down(SDL_SCANCODE_2, KMOD_RALT), text("@")}, {"@"}, 1},
        {"AltGr and E types the euro sign", {down(SDL_SCANCODE_E, KMOD_RALT), text("\xE2\x82\xAC")}, {}, 1},
        {"Alt and a dead key: its code once the next key comes",
         {down(SDL_SCANCODE_LEFTBRACKET, KMOD_LALT), down(SDL_SCANCODE_A), text("a")}, {extendedKey(26), "a"}, 2},
    };
    expectOutcomes(cases);
}

TEST(SdlKeysTest, ShiftCtrlAndAltCountAsTheyGoDownAndOnlyAltEnterIsTheWindowsOwnKey) {
    const Case cases[] = {
        // Any key going down ends a wait for any key, Alt as much as Shift.
        {"Shift", {down(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT)}, {}, 1, 0},
        {"Ctrl", {down(SDL_SCANCODE_RCTRL, KMOD_RCTRL)}, {}, 1, 0},
        {"Alt, still held", {down(SDL_SCANCODE_LALT, KMOD_LALT), repeat(SDL_SCANCODE_LALT, KMOD_LALT)}, {}, 1, 0},
        {"Right Alt, still held", {down(SDL_SCANCODE_RALT, KMOD_RALT)}, {}, 1, 0},
        {"Alt alone", {down(SDL_SCANCODE_LALT, KMOD_LALT), repeat(SDL_SCANCODE_LALT, KMOD_LALT), up(SDL_SCANCODE_LALT)},
         {}, 1, 0},
        {"Alt+Enter, held",
         {down(SDL_SCANCODE_LALT, KMOD_LALT), down(SDL_SCANCODE_RETURN, KMOD_LALT),
          repeat(SDL_SCANCODE_RETURN, KMOD_LALT), up(SDL_SCANCODE_RETURN), up(SDL_SCANCODE_LALT)},
         {}, 1, 1},
        {"Alt+keypad Enter", {down(SDL_SCANCODE_RALT, KMOD_RALT), down(SDL_SCANCODE_KP_ENTER, KMOD_RALT)}, {}, 1, 1},
        // With Ctrl it is the PC's Alt+Enter.
        {"Ctrl+Alt+Enter",
         {down(SDL_SCANCODE_LCTRL, KMOD_LCTRL), down(SDL_SCANCODE_LALT, KMOD_LCTRL | KMOD_LALT),
          down(SDL_SCANCODE_RETURN, KMOD_LCTRL | KMOD_LALT)},
         {extendedKey(28)}, 3, 0},
        {"Ctrl+Alt+keypad Enter", {down(SDL_SCANCODE_KP_ENTER, KMOD_LCTRL | KMOD_RALT)}, {extendedKey(166)}, 1, 0},
        // The PC's code of Alt and the letter; the X server still types the
        // letter, which is no key of its own.
        {"Alt and a letter", {down(SDL_SCANCODE_LALT, KMOD_LALT), down(SDL_SCANCODE_X, KMOD_LALT), text("x"),
                              up(SDL_SCANCODE_X), up(SDL_SCANCODE_LALT)},
         {extendedKey(45)}, 2, 0},
        {"Enter", {down(SDL_SCANCODE_RETURN), down(SDL_SCANCODE_KP_ENTER, KMOD_NUM)}, {"\r", "\r"}, 2, 0},
    };
    expectOutcomes(cases);
}

}  // namespace
}  // namespace vexa
