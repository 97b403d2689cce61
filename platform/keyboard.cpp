// SPDX-License-Identifier: GPL-2.0-or-later
// The 15-key queue: a ring in arrival order that drops presses when full.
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

}  // namespace vexa
