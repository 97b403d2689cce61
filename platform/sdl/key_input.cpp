// SPDX-License-Identifier: GPL-2.0-or-later
// Key downs and their text events paired into presses.
#include "platform/sdl/key_input.h"

#include <utility>

#include "platform/sdl/keymap.h"

namespace vexa {

namespace {

bool isModifier(SDL_Scancode scancode) {
    return (scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI) || scancode == SDL_SCANCODE_MODE;
}

}  // namespace

bool KeyInput::keyDown(SDL_Scancode scancode, SDL_Keycode symbol, Uint16 modifiers, bool repeat) {
    flushPending();
    if (focusArriving_ && isModifier(scancode) && !repeat) {
        // SDL reports the modifiers held when the focus came back (Alt of
        // an Alt+Tab into the window) as going down now; they went down
        // in another window.
        return false;
    }
    focusArriving_ = false;
    // A held Shift, Ctrl or Alt is no key going down again.
    if (isModifier(scancode) && repeat) return false;
    textOwed_ = false;
    swallowText_ = false;
    const bool enter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
    // Alt+Enter switches full screen once however long it is held; with
    // Ctrl too it is the PC's Alt+Enter. Its Alt went down as a key, as any
    // Alt does: on a PC it ends a wait for any key.
    if (enter && (modifiers & KMOD_ALT) != 0 && (modifiers & KMOD_CTRL) == 0) return !repeat;
    if (keyboard_ == nullptr) return false;
    // Repeats count as presses, as the PC's typematic keys do.
    const KeyDown down = translateKeyDown(scancode, symbol, modifiers);
    if (down.key.empty()) {
        keyboard_->pressModifier();
    } else {
        keyboard_->press(down.key);
    }
    if (down.keypad || down.alt) {
        pending_ = down.keypad ? Pending::keypad : Pending::alt;
        pendingKey_ = down.withoutText;
        pendingOwn_ = down.own;
    }
    textOwed_ = down.key.empty() && !isModifier(scancode) && !down.swallowsText;
    swallowText_ = down.swallowsText;
    return false;
}

void KeyInput::keyUp() { flushPending(); }

void KeyInput::text(const char* utf8) {
    const Pending pending = std::exchange(pending_, Pending::none);
    const std::string keys = translateText(utf8);
    if (pending == Pending::alt) {
        // Alt typed the key's own character: the PC's Alt code, not the text.
        const auto lower = [](int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        if (keys.size() == 1 && pendingOwn_ >= 0 && lower(static_cast<unsigned char>(keys[0])) == lower(pendingOwn_)) {
            textOwed_ = false;
            if (keyboard_ != nullptr) keyboard_->enterCode(pendingKey_);
            return;
        }
    }
    // Otherwise a keypad key that typed this is its digit, AltGr typed it.
    if (swallowText_) {
        swallowText_ = false;
        return;
    }
    if (keyboard_ == nullptr) return;
    // The key down that typed this has been counted already; text with no
    // key down of its own (an input method that takes the keys and commits
    // what they make) is a key going down too.
    if (!textOwed_) keyboard_->pressModifier();
    textOwed_ = false;
    for (char key : keys) keyboard_->enterCode({&key, 1});
}

void KeyInput::focusGained() {
    flushPending();
    focusArriving_ = true;
}

void KeyInput::settle() {
    flushPending();
    focusArriving_ = false;
}

void KeyInput::flushPending() {
    if (std::exchange(pending_, Pending::none) == Pending::none) return;
    if (keyboard_ != nullptr) keyboard_->enterCode(pendingKey_);
}

}  // namespace vexa
