// SPDX-License-Identifier: GPL-2.0-or-later
// The key queue as a PC BIOS keeps it, plus a count of every key that went
// down (modifiers too) for "wait for any key".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

struct Keyboard {
    KeyQueue queue;
    // Every key that went down, queued or not; Shift, Ctrl and Alt alone too.
    std::uint64_t keyDowns = 0;

    // A key with a code went down.
    void press(std::string_view key) {
        ++keyDowns;
        queue.push(key);
    }
    // A key without a code (a modifier) went down.
    void pressModifier() { ++keyDowns; }
};

}  // namespace vexa
