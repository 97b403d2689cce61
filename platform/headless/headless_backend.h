// SPDX-License-Identifier: GPL-2.0-or-later
// A backend for tests and benchmarks: a virtual clock that moves only when the
// program waits, key presses scripted at virtual times, scriptable random
// numbers, and a record of what the program did: every tone part, every key
// press and what the 15-key queue made of it, the seedings, and the pictures
// presented (the last one, or each with its time when asked).
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <functional>
#include <memory>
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

// The program waited past the time limit a test set.
class TimeLimitReached : public std::runtime_error {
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
    // Told of every seeding.
    void onSeed(std::function<void(double)> handler) { onSeed_ = std::move(handler); }

private:
    std::deque<double> scripted_;
    SeededRandom fallback_;
    std::optional<double> lastSeed_;
    std::function<void(double)> onSeed_;
};

class HeadlessBackend final : public Backend {
public:
    static constexpr PitCycles kNoModifier = -1;

    explicit HeadlessBackend(double startSecondsSinceMidnight = 12 * 3600.0);
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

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
    // Called when the program waits on the clock and nothing at all is
    // scripted; presses it scripts before the deadline arrive in that wait.
    void setOnQuietWait(std::function<void()> handler) { onQuietWait_ = std::move(handler); }
    // A wait that would move the clock past `limit` throws TimeLimitReached:
    // a test of something that should end fails instead of hanging.
    void setTimeLimit(PitCycles limit) { timeLimit_ = limit; }

    // Every press as it arrived, and what the key queue made of it.
    struct Arrival {
        PitCycles time = 0;
        std::string key;         // empty for a modifier
        bool modifier = false;
        std::size_t queued = 0;  // keys in the queue just before
        bool taken = false;      // the queue took it (a modifier never goes in)
        bool duringFrameWait = false;  // the program waited for a display frame (the rolling dice)
        bool duringTune = false;       // a scheduled tone part had not ended
    };
    const std::vector<Arrival>& arrivals() const { return arrivals_; }
    // The keys the queue took, in order: the program reads them in this order.
    const std::vector<std::string>& acceptedKeys() const { return accepted_; }
    // How many of those the program has read.
    std::size_t keysRead() const;

    // Tones: every part the console scheduled, silences included.
    const std::vector<TonePart>& tones() const { return tones_; }
    // The parts as heard: each cut at the silence() that followed its start,
    // and those that would have started later left out.
    std::vector<TonePart> heardTones() const;
    int silenceCount() const { return static_cast<int>(silenceTimes_.size()); }
    const std::vector<PitCycles>& silenceTimes() const { return silenceTimes_; }

    // Random numbers, and each seeding with its time and the keys read by then.
    void scriptRandom(std::vector<double> values) { random_.script(std::move(values)); }
    std::optional<double> lastSeed() const { return random_.lastSeed(); }
    struct Seeding {
        PitCycles time = 0;
        double seed = 0;
        std::size_t keysRead = 0;
    };
    const std::vector<Seeding>& seedings() const { return seedings_; }

    // The picture as last presented. Throws std::logic_error once a present
    // was made without keeping its picture (keepNoPicture).
    const Framebuffer& presented() const;
    // For runs that read the console's own screen and never the presented
    // picture (the soak): presents are counted, timed and watched as before,
    // but without a watcher or kept pictures no copy of the picture is
    // made, which is most of what a headless game's display costs.
    void keepNoPicture() {
        keepNoPicture_ = true;
        notePictureUse();
    }
    int presentCount() const { return presentCount_; }
    bool restored() const { return restored_; }
    // Called with each picture as it is presented: what a player sees
    // between two waits.
    using PresentWatcher = std::function<void(const Framebuffer& shown, PitCycles now)>;
    void watchPresents(PresentWatcher watcher) {
        watcher_ = std::move(watcher);
        notePictureUse();
    }
    // From now on keeps a copy of every presented picture with its time
    // (a whole screen each: for short runs).
    struct Shown {
        PitCycles time = 0;
        Framebuffer picture;
    };
    void keepPictures() {
        keepPictures_ = true;
        notePictureUse();
    }
    const std::deque<Shown>& keptPictures() const { return kept_; }

private:
    struct ScriptedPress {
        PitCycles time;
        std::string key;
        bool modifier;
    };
    void deliver(const ScriptedPress& press);
    void deliverDue() {
        if (keyboard_ != nullptr && firstPress_ <= now_) deliverDueNow();
    }
    void deliverDueNow();
    void advanceTo(PitCycles time);
    void waitInTurns(PitCycles deadline, const std::function<bool()>& wakeWhen);

    PitCycles now_ = 0;
    PitCycles origin_ = 0;
    Keyboard* keyboard_ = nullptr;
    std::deque<ScriptedPress> script_;  // in time order, ties in scripting order
    PitCycles firstPress_ = kForever;   // the first one's time, kForever when none
    std::uint64_t scripted_ = 0;  // presses ever scripted
    std::function<void()> onIdle_;
    std::function<void()> onQuietWait_;
    PitCycles timeLimit_ = kForever;
    std::vector<Arrival> arrivals_;
    std::vector<std::string> accepted_;
    bool frameWaitAsked_ = false;  // nextFrame() was asked since the last wait
    // The frame nextFrame() last answered, k, and where frames k - 1 and k begin.
    PitCycles frameK_ = 0;
    PitCycles frameStart_ = 0;
    PitCycles frameNext_ = -1;
    bool inFrameWait_ = false;
    PitCycles tuneEnd_ = 0;
    std::vector<Seeding> seedings_;
    std::vector<TonePart> tones_;
    std::vector<PitCycles> silenceTimes_;
    std::vector<std::size_t> silencedAfter_;  // tones_.size() at each silence
    ScriptedRandom random_;
    // Made when first needed: a run that keeps no picture never needs it.
    mutable std::unique_ptr<Framebuffer> presented_;
    Framebuffer& shown() const;
    bool keepNoPicture_ = false;
    // Presents make no copy: no picture kept and no watcher (worked out when
    // one of those changes, not at every present).
    bool pictureless_ = false;
    void notePictureUse() { pictureless_ = keepNoPicture_ && !keepPictures_ && !watcher_; }
    bool presentedStale_ = false;  // a present was made without its picture
    int presentCount_ = 0;
    bool restored_ = false;
    PresentWatcher watcher_;
    bool keepPictures_ = false;
    std::deque<Shown> kept_;
};

// A console on a headless backend, for tests: h.console.printText(...).
struct HeadlessConsole {
    explicit HeadlessConsole(double startSecondsSinceMidnight = 12 * 3600.0)
        : backend(startSecondsSinceMidnight) {}

    HeadlessBackend backend;
    Console console{backend};
};

}  // namespace vexa
