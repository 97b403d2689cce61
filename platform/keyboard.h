// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard as the game reads it: the 15-key queue a PC BIOS keeps and a
// count of every key that went down (modifiers too) for "wait for any key".
// Backends press the keys of the person at this keyboard; the other seats
// of a game (the computer) press theirs with their player's number; the
// game's keeper, when it has one, decides whose presses count when.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "pit_time.h"

namespace vexa {

// A key as the game reads it: one character, or character 0 then the PC scan code.
inline std::string extendedKey(int scanCode) {
    return std::string{'\0', static_cast<char>(scanCode)};
}

class KeyQueue {
public:
    static constexpr std::size_t kCapacity = 15;

    // Adds a key at the back; gives false (and drops it) when the queue is full.
    bool push(std::string_view key);
    // Takes the oldest key; the empty string when there is none.
    std::string pop();
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }

private:
    std::array<std::string, kCapacity> keys_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

class Keyboard {
public:
    // Who pressed: the person at this keyboard, or the seat of player 1 or 2.
    static constexpr int kHere = 0;

    // Decides whose presses count when: the seats of a game. Without one
    // every press goes to the queue as it comes.
    class Keeper {
    public:
        virtual ~Keeper() = default;
        // What a press puts into the queue: the key, another key in its
        // place, or nothing (an empty key).
        virtual std::string_view admit(std::string_view key, int seat) = 0;
        // The queue took this key: the game will read it.
        virtual void entered(std::string_view key) = 0;
        // Asked whenever the game waits: the time a seat presses next, or
        // kForever for none before other input.
        virtual PitCycles nextPress(PitCycles now) = 0;
        // That time has come: the seat presses now, through the keyboard.
        virtual void pressDue(PitCycles now) = 0;
    };

    // A key with a code went down. True when the queue took it.
    bool press(std::string_view key, int seat = kHere);
    // A key without a code (a modifier) went down.
    void pressModifier();
    // The code of a key whose going down was counted already (its
    // character came in a later event). True when the queue took it.
    bool enterCode(std::string_view key);

    // The game's side: the oldest key (empty when there is none).
    std::string take();
    bool empty() const { return queue_.empty(); }
    std::size_t waiting() const { return queue_.size(); }

    // Every key that went down, queued or not; Shift, Ctrl and Alt alone too.
    std::uint64_t keyDowns() const { return presses_ + modifierPresses_; }
    std::uint64_t presses() const { return presses_; }
    std::uint64_t modifierPresses() const { return modifierPresses_; }
    // Keys the queue took, and presses it had no room for.
    std::uint64_t entered() const { return entered_; }
    std::uint64_t refused() const { return refused_; }

    void setKeeper(Keeper* keeper) { keeper_ = keeper; }
    Keeper* keeper() const { return keeper_; }
    // The keys waiting go through the keeper again as if the person here
    // pressed them now (a turn whose keys count differently has begun);
    // no key is counted as going down again.
    void admitWaitingAgain();

private:
    bool enter(std::string_view key, int seat);

    KeyQueue queue_;
    Keeper* keeper_ = nullptr;
    std::uint64_t presses_ = 0;
    std::uint64_t modifierPresses_ = 0;
    std::uint64_t entered_ = 0;
    std::uint64_t refused_ = 0;
};

}  // namespace vexa
