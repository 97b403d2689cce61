// SPDX-License-Identifier: GPL-2.0-or-later
// A backend for tests and benchmarks: a virtual clock that moves only when the
// program waits, key presses scripted at virtual times, scriptable random
// numbers, a log of every tone part and a copy of each presented picture.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/console.h"
#include "platform/framebuffer.h"

namespace vexa {

// The program waits for input and the script has nothing more to give.
class ScriptExhausted : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Scripted numbers first, then a seeded generator.
class ScriptedRandom final : public RandomSource {
public:
    void seed(double seed) override;
    double next() override;

    void script(std::vector<double> values);
    std::optional<double> lastSeed() const { return lastSeed_; }
    std::size_t scriptedLeft() const { return scripted_.size(); }

private:
    std::deque<double> scripted_;
    SeededRandom fallback_;
    std::optional<double> lastSeed_;
};

class HeadlessBackend final : public Backend {
public:
    static constexpr PitCycles kNoModifier = -1;

    explicit HeadlessBackend(double startSecondsSinceMidnight = 12 * 3600.0);

    // Backend.
    void attach(Keyboard& keyboard) override;
    PitCycles now() override { return now_; }
    PitCycles timeOfDayOrigin() override { return origin_; }
    void present(const Framebuffer& screen) override;
    PitCycles nextFrame() override;
    void waitUntil(PitCycles deadline, const std::function<bool()>& wakeWhen) override;
    void playTones(std::span<const TonePart> parts) override;
    void silence() override;
    void restoreDisplay() override { restored_ = true; }
    RandomSource& random() override { return random_; }

    // Scripted input. Presses at or before now() go into the queue at once
    // (by the 15-key rule); later ones arrive while the program waits.
    void pressAt(PitCycles time, std::string_view key);
    void pressModifierAt(PitCycles time);
    void press(std::string_view key) { pressAt(now_, key); }
    void pressModifier() { pressModifierAt(now_); }
    void pressAfter(double seconds, std::string_view key);
    std::size_t pendingPresses() const { return script_.size(); }
    // Called when the program waits for a key, nothing is scripted and only
    // input can end the wait. It may look at presented() and script presses;
    // if it scripts none (or there is no handler) the wait throws
    // ScriptExhausted, so a test never hangs.
    void setOnIdle(std::function<void()> handler) { onIdle_ = std::move(handler); }

    // Tones: every part the console scheduled, silences included.
    const std::vector<TonePart>& tones() const { return tones_; }
    // The parts as heard: each cut at the silence() that followed its start,
    // and those that would have started later left out.
    std::vector<TonePart> heardTones() const;
    int silenceCount() const { return static_cast<int>(silenceTimes_.size()); }
    const std::vector<PitCycles>& silenceTimes() const { return silenceTimes_; }

    // Random numbers.
    void scriptRandom(std::vector<double> values) { random_.script(std::move(values)); }
    std::optional<double> lastSeed() const { return random_.lastSeed(); }
    // An r for which floor(r * 5.999f) + 1 == face.
    static double unitForDie(int face);

    // The picture as last presented.
    const Framebuffer& presented() const { return presented_; }
    int presentCount() const { return presentCount_; }
    bool restored() const { return restored_; }

private:
    struct ScriptedPress {
        PitCycles time;
        std::string key;
        bool modifier;
    };
    void deliver(const ScriptedPress& press);
    void deliverDue();

    PitCycles now_ = 0;
    PitCycles origin_ = 0;
    Keyboard* keyboard_ = nullptr;
    std::deque<ScriptedPress> script_;  // in time order, ties in scripting order
    std::uint64_t scripted_ = 0;  // presses ever scripted
    std::function<void()> onIdle_;
    std::vector<TonePart> tones_;
    std::vector<PitCycles> silenceTimes_;
    std::vector<std::size_t> silencedAfter_;  // tones_.size() at each silence
    ScriptedRandom random_;
    Framebuffer presented_;
    int presentCount_ = 0;
    bool restored_ = false;
};

// A console on a headless backend, for tests: h.console.printText(...).
struct HeadlessConsole {
    explicit HeadlessConsole(double startSecondsSinceMidnight = 12 * 3600.0)
        : backend(startSecondsSinceMidnight) {}

    HeadlessBackend backend;
    Console console{backend};
};

}  // namespace vexa
