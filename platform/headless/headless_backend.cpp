// SPDX-License-Identifier: GPL-2.0-or-later
// The headless backend: virtual clock, scripted keys and random numbers,
// recorded tones and presented pictures.
#include "platform/headless/headless_backend.h"

#include <algorithm>
#include <cmath>

namespace vexa {

namespace {

// The idle handler is asked this many times in a row without the wait
// ending before the wait gives up: a handler that only presses modifiers
// during readKey must not hang the test either.
constexpr int kIdleRounds = 100000;

}  // namespace

void ScriptedRandom::seed(double seed) {
    lastSeed_ = seed;
    fallback_.seed(seed);
    if (onSeed_) onSeed_(seed);
}

double ScriptedRandom::next() {
    if (scripted_.empty()) return fallback_.next();
    const double value = scripted_.front();
    scripted_.pop_front();
    return value;
}

void ScriptedRandom::script(std::vector<double> values) {
    scripted_.insert(scripted_.end(), values.begin(), values.end());
}

HeadlessBackend::HeadlessBackend(double startSecondsSinceMidnight)
    : origin_(std::llround(startSecondsSinceMidnight * static_cast<double>(kPitHz))) {
    random_.onSeed([this](double seed) { seedings_.push_back({now_, seed, keysRead()}); });
}

void HeadlessBackend::attach(Keyboard& keyboard) {
    keyboard_ = &keyboard;
    deliverDue();
}

void HeadlessBackend::present(const Framebuffer& screen) {
    ++presentCount_;
    if (pictureless_) {
        presentedStale_ = true;
        return;
    }
    if (presentedStale_) {
        // Pictures were skipped: the whole of this one.
        shown().copyArea(screen, {0, 0, Framebuffer::kWidth, Framebuffer::kHeight});
        presentedStale_ = false;
    } else {
        for (const PixelRect& area : screen.changedAreas()) shown().copyArea(screen, area);
    }
    shown().clearChanged();
    if (keepPictures_) kept_.push_back({now_, shown()});
    if (watcher_) watcher_(shown(), now_);
}

Framebuffer& HeadlessBackend::shown() const {
    if (!presented_) {
        // What a fresh display shows: black, like the console's first picture.
        presented_ = std::make_unique<Framebuffer>();
        presented_->clearChanged();
    }
    return *presented_;
}

const Framebuffer& HeadlessBackend::presented() const {
    if (presentedStale_) throw std::logic_error("the presented picture was not kept (keepNoPicture)");
    return shown();
}

PitCycles HeadlessBackend::nextFrame() {
    // Only the rolling display waits for the next frame.
    frameWaitAsked_ = true;
    // Frame k begins at ceil(k * kPitHz / 60): exact 60 Hz without drift.
    // The answer is the first frame start after now. The rolling dice ask
    // again just as that frame began: the next one then follows from it.
    const auto frameStart = [](PitCycles k) { return (k * kPitHz + 59) / 60; };
    if (now_ >= frameStart_ && now_ < frameNext_) return frameNext_;
    if (now_ >= frameNext_ && frameNext_ >= 0) {
        const PitCycles after = frameStart(frameK_ + 1);
        if (now_ < after) {
            ++frameK_;
            frameStart_ = frameNext_;
            frameNext_ = after;
            return frameNext_;
        }
    }
    frameK_ = now_ * 60 / kPitHz + 1;
    frameStart_ = frameStart(frameK_ - 1);
    frameNext_ = frameStart(frameK_);
    return frameNext_;
}

void HeadlessBackend::deliver(const ScriptedPress& press) {
    Arrival arrival{now_, press.key, press.modifier, keyboard_->waiting(), false, inFrameWait_, now_ < tuneEnd_};
    if (press.modifier) {
        keyboard_->pressModifier();
    } else {
        arrival.taken = keyboard_->press(press.key);
        if (arrival.taken) accepted_.push_back(press.key);
    }
    arrivals_.push_back(std::move(arrival));
}

std::size_t HeadlessBackend::keysRead() const {
    return keyboard_ == nullptr ? 0 : accepted_.size() - keyboard_->waiting();
}

void HeadlessBackend::advanceTo(PitCycles time) {
    if (time > timeLimit_) throw TimeLimitReached("the program is still waiting at the test's time limit");
    now_ = std::max(now_, time);
}

void HeadlessBackend::deliverDueNow() {
    while (firstPress_ <= now_ && !script_.empty()) {
        const ScriptedPress press = std::move(script_.front());
        script_.pop_front();
        firstPress_ = script_.empty() ? kForever : script_.front().time;
        deliver(press);
    }
}

void HeadlessBackend::pressAt(PitCycles time, std::string_view key) {
    ++scripted_;
    ScriptedPress press{std::max(time, now_), std::string(key), false};
    auto at = std::upper_bound(script_.begin(), script_.end(), press.time,
                               [](PitCycles t, const ScriptedPress& p) { return t < p.time; });
    firstPress_ = std::min(firstPress_, press.time);
    script_.insert(at, std::move(press));
    deliverDue();
}

void HeadlessBackend::pressModifierAt(PitCycles time) {
    ++scripted_;
    ScriptedPress press{std::max(time, now_), {}, true};
    auto at = std::upper_bound(script_.begin(), script_.end(), press.time,
                               [](PitCycles t, const ScriptedPress& p) { return t < p.time; });
    firstPress_ = std::min(firstPress_, press.time);
    script_.insert(at, std::move(press));
    deliverDue();
}

void HeadlessBackend::pressAfter(double seconds, std::string_view key) {
    pressAt(now_ + std::llround(seconds * static_cast<double>(kPitHz)), key);
}

void HeadlessBackend::waitUntil(PitCycles deadline, const std::function<bool()>& wakeWhen) {
    inFrameWait_ = frameWaitAsked_;
    frameWaitAsked_ = false;
    // Most waits of a game (the rolling dice's frames): on the clock alone
    // with no press due by the deadline. What the loop below does then,
    // without its set-up: the quiet-wait handler asked when nothing is
    // scripted, and the clock moved to the deadline unless a press it
    // scripted comes first.
    if (!wakeWhen && deadline != kForever && now_ <= deadline && firstPress_ > deadline) {
        struct Leave {
            bool& flag;
            ~Leave() { flag = false; }
        } leave{inFrameWait_};
        if (script_.empty() && onQuietWait_) {
            onQuietWait_();
            if (firstPress_ <= deadline && !script_.empty()) {
                waitInTurns(deadline, wakeWhen);
                return;
            }
        }
        advanceTo(deadline);
        return;
    }
    waitInTurns(deadline, wakeWhen);
}

void HeadlessBackend::waitInTurns(PitCycles deadline, const std::function<bool()>& wakeWhen) {
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{inFrameWait_};
    deliverDue();
    int idleRounds = 0;
    while (!(wakeWhen && wakeWhen())) {
        if (firstPress_ <= deadline && !script_.empty()) {
            advanceTo(firstPress_);
            deliverDue();
            idleRounds = 0;
            continue;
        }
        if (deadline != kForever) {
            if (script_.empty() && onQuietWait_) {
                onQuietWait_();
                if (firstPress_ <= deadline && !script_.empty()) continue;
            }
            advanceTo(deadline);
            return;
        }
        // Only input can end this wait and none is scripted.
        const std::uint64_t before = scripted_;
        if (onIdle_ && idleRounds < kIdleRounds) {
            ++idleRounds;
            onIdle_();
        }
        if (scripted_ == before && (wakeWhen == nullptr || !wakeWhen())) {
            throw ScriptExhausted("the program waits for a key and the script has none left");
        }
    }
}

void HeadlessBackend::playTones(std::span<const TonePart> parts) {
    tones_.insert(tones_.end(), parts.begin(), parts.end());
    if (!parts.empty()) tuneEnd_ = std::max(tuneEnd_, parts.back().start + parts.back().length);
}

void HeadlessBackend::silence() {
    silenceTimes_.push_back(now_);
    silencedAfter_.push_back(tones_.size());
}

std::vector<TonePart> HeadlessBackend::heardTones() const {
    std::vector<TonePart> heard;
    for (std::size_t i = 0; i < tones_.size(); ++i) {
        TonePart part = tones_[i];
        // The first silence after the part was scheduled cuts it, or drops it
        // when it had not started yet.
        auto cut = std::upper_bound(silencedAfter_.begin(), silencedAfter_.end(), i);
        if (cut != silencedAfter_.end()) {
            const PitCycles at = silenceTimes_[static_cast<std::size_t>(cut - silencedAfter_.begin())];
            if (at <= part.start) continue;
            part.length = std::min(part.length, at - part.start);
        }
        heard.push_back(part);
    }
    return heard;
}

}  // namespace vexa
