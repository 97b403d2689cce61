// SPDX-License-Identifier: GPL-2.0-or-later
// A backend that passes every call on to another one: tests derive from it
// and override only what they watch or change.
#pragma once

#include <functional>
#include <span>

#include "platform/backend.h"

namespace vexa {

class ForwardingBackend : public Backend {
public:
    explicit ForwardingBackend(Backend& inner) : inner_(inner) {}

    void attach(Keyboard& keyboard) override { inner_.attach(keyboard); }
    PitCycles now() override { return inner_.now(); }
    PitCycles timeOfDayOrigin() override { return inner_.timeOfDayOrigin(); }
    void present(const Framebuffer& screen) override { inner_.present(screen); }
    PitCycles nextFrame() override { return inner_.nextFrame(); }
    void waitUntil(PitCycles deadline, const std::function<bool()>& wakeWhen) override {
        inner_.waitUntil(deadline, wakeWhen);
    }
    void playTones(std::span<const TonePart> parts) override { inner_.playTones(parts); }
    void silence() override { inner_.silence(); }
    void restoreDisplay() override { inner_.restoreDisplay(); }
    RandomSource& random() override { return inner_.random(); }

private:
    Backend& inner_;
};

}  // namespace vexa
