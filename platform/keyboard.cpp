// SPDX-License-Identifier: GPL-2.0-or-later
// The 15-key queue: a ring in arrival order that drops presses when full;
// the keyboard's counts and its keeper's say over each press.
#include "platform/keyboard.h"

#include <utility>

namespace vexa {

bool KeyQueue::push(std::string_view key) {
    // An empty key would read back as "no key": never queue one.
    if (key.empty() || count_ == kCapacity) return false;
    keys_[(head_ + count_) % kCapacity].assign(key);
    ++count_;
    return true;
}

std::string KeyQueue::pop() {
    if (count_ == 0) return {};
    std::string key = std::move(keys_[head_]);
    keys_[head_].clear();
    head_ = (head_ + 1) % kCapacity;
    --count_;
    return key;
}

bool Keyboard::press(std::string_view key, int seat) {
    ++presses_;
    return enter(key, seat);
}

void Keyboard::pressModifier() { ++modifierPresses_; }

bool Keyboard::enterCode(std::string_view key) { return enter(key, kHere); }

bool Keyboard::enter(std::string_view key, int seat) {
    const std::string_view admitted = keeper_ == nullptr ? key : keeper_->admit(key, seat);
    if (admitted.empty()) return false;
    if (!queue_.push(admitted)) {
        ++refused_;
        return false;
    }
    ++entered_;
    if (keeper_ != nullptr) keeper_->entered(admitted);
    return true;
}

std::string Keyboard::take() { return queue_.pop(); }

void Keyboard::admitWaitingAgain() {
    std::array<std::string, KeyQueue::kCapacity> waiting;
    std::size_t count = 0;
    while (!queue_.empty()) waiting[count++] = queue_.pop();
    // Neither newly entered nor refused: they were counted when they came.
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view key = waiting[i];
        const std::string_view admitted = keeper_ == nullptr ? key : keeper_->admit(key, kHere);
        if (!admitted.empty() && queue_.push(admitted) && keeper_ != nullptr) keeper_->entered(admitted);
    }
}

}  // namespace vexa
