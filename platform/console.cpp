// SPDX-License-Identifier: GPL-2.0-or-later
// The console: screen, keys, clock, random numbers and music on a backend.
#include "platform/console.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/time_of_day.h"

namespace vexa {

namespace {

// Longer waits are taken as this long (decades): keeps the tick maths finite.
constexpr double kLongestWait = 1e9;

// A wait on the clock alone: one empty condition for all of them, none made
// and dropped each display frame.
const std::function<bool()> kClockOnly;

// k / 100.0 for the first few seconds' hundredths, worked out by the compiler
// to the same double the division gives.
constexpr std::array<double, 256> kHundredthsInSeconds = [] {
    std::array<double, 256> table{};
    for (std::size_t k = 0; k < table.size(); ++k) table[k] = static_cast<double>(k) / 100.0;
    return table;
}();

}  // namespace

Console::Console(Backend& backend) : backend_(backend) { backend_.attach(keyboard_); }

void Console::setGraphicsMode() {
    screen_.clear();
    screen_.setColour(15);
}

void Console::clearScreen() { screen_.clear(); }
void Console::printNumber(int value, bool lineEnd) { screen_.printNumber(value, lineEnd); }
void Console::printNumber(double value, bool lineEnd) { screen_.printNumber(value, lineEnd); }
void Console::drawLine(double x1, double y1, double x2, double y2) { screen_.drawLine(x1, y1, x2, y2); }
void Console::drawLine(double x1, double y1, double x2, double y2, int colour) {
    screen_.drawLine(x1, y1, x2, y2, colour);
}
void Console::drawBox(double x1, double y1, double x2, double y2, int colour) {
    screen_.drawBox(x1, y1, x2, y2, colour);
}
void Console::floodFill(double x, double y, int fillColour, int borderColour) {
    screen_.floodFill(x, y, fillColour, borderColour);
}

void Console::showOverlay(const Overlay& overlay) {
    overlay_ = &overlay;
    shown_ = std::make_unique<Framebuffer>();
    shown_->copyArea(screen_, {0, 0, Framebuffer::kWidth, Framebuffer::kHeight});
    overlay_->draw(*shown_);
}

void Console::presentWithOverlay() {
    // Only what the game changed, and the overlay again where that reached
    // it, so the backend still draws only changed areas.
    bool reached = false;
    for (const PixelRect& area : screen_.changedAreas()) {
        shown_->copyArea(screen_, area);
        reached = reached || area.y1 > overlay_->top();
    }
    if (reached) overlay_->draw(*shown_);
    backend_.present(*shown_);
    shown_->clearChanged();
    screen_.clearChanged();
}

void Console::waitUntil(PitCycles deadline, const std::function<bool()>& wakeWhen) {
    presentIfChanged();
    waitOnBackend(deadline, wakeWhen);
}

void Console::waitWithKeeper(PitCycles deadline, const std::function<bool()>& wakeWhen) {
    Keyboard::Keeper* const keeper = keyboard_.keeper();
    // Also wakes when a seat is due to press, and asks again when a key
    // comes in, which may change whose turn it is to press.
    for (;;) {
        if (wakeWhen && wakeWhen()) return;
        const PitCycles now = backend_.now();
        const PitCycles pressAt = keeper->nextPress(now);
        if (pressAt <= now) {
            keeper->pressDue(now);
            continue;
        }
        if (now >= deadline) return;
        // One reference in the condition: a std::function keeps it without allocating.
        const struct {
            const Keyboard& keyboard;
            std::uint64_t entered;
            const std::function<bool()>& wakeWhen;
        } wake{keyboard_, keyboard_.entered(), wakeWhen};
        backend_.waitUntil(std::min(deadline, pressAt), [&wake] {
            return wake.keyboard.entered() != wake.entered || (wake.wakeWhen && wake.wakeWhen());
        });
    }
}

std::string Console::pollKey() { return keyboard_.take(); }

std::string Console::readKey() {
    while (keyboard_.empty()) waitUntil(kForever, [this] { return !keyboard_.empty(); });
    // A key without a character gives its 0 alone; the scan code is dropped.
    return keyboard_.take().substr(0, 1);
}

void Console::waitAnyKey() {
    const std::uint64_t before = keyboard_.keyDowns();
    while (keyboard_.keyDowns() == before) {
        waitUntil(kForever, [this, before] { return keyboard_.keyDowns() != before; });
    }
}

double Console::clockSeconds() { return inSeconds(timeOfDayAt(tickNow() % kClockTicksPerDay)); }

double Console::secondsSinceAfresh(double earlierReading) {
    // Readings are whole hundredths: worked out in them, 0.5 s is exactly 50.
    // Both sides are kept for the next ask.
    const std::int64_t tick = tickNow();
    if (tick != readingTick_) {
        readingTick_ = tick;
        readingHundredths_ = hundredthsAt(tick % kClockTicksPerDay);
    }
    if (!earlierKnown_ || earlierReading != earlierReading_) {
        earlierReading_ = earlierReading;
        earlierHundredths_ = std::llround(earlierReading * 100.0);
        earlierKnown_ = true;
    }
    std::int64_t elapsed = readingHundredths_ - earlierHundredths_;
    if (elapsed < 0) elapsed += kHundredthsPerDay;
    // A roll's second in hundredths from a table of the very quotients, not
    // a division each clock tick.
    secondsSince_ = elapsed < static_cast<std::int64_t>(kHundredthsInSeconds.size())
                        ? kHundredthsInSeconds[static_cast<std::size_t>(elapsed)]
                        : static_cast<double>(elapsed) / 100.0;
    return secondsSince_;
}

void Console::waitSeconds(double seconds) {
    if (!(seconds > 0)) {  // also NaN: a busy wait on it would never end, this one must
        presentIfChanged();
        return;
    }
    seconds = std::min(seconds, kLongestWait);
    // Ends where a busy wait on secondsSince would, across midnight too.
    const PitCycles origin = backend_.timeOfDayOrigin();
    waitUntil(clockWaitEnd(origin + backend_.now(), seconds) - origin, kClockOnly);
}

void Console::waitFrame() {
    presentIfChanged();
    waitOnBackend(backend_.nextFrame(), kClockOnly);
}

void Console::seedRandom(double seed) { backend_.random().seed(seed); }

double Console::randomUnit() { return backend_.random().next(); }

// Hands the parts of a tune to the backend in batches from a fixed table,
// and always before a wait, so what is queued sounds meanwhile.
class Console::ToBackend final : public MusicOutput {
public:
    explicit ToBackend(Console& console) : console_(console) {}

    void take(const TonePart& part) override {
        batch_[size_++] = part;
        if (size_ == batch_.size()) flush();
    }
    void waitUntil(PitCycles time) override {
        flush();
        console_.waitUntil(time, kClockOnly);
    }
    void flush() {
        if (size_ > 0) console_.backend_.playTones(std::span<const TonePart>(batch_.data(), size_));
        size_ = 0;
    }

private:
    Console& console_;
    std::array<TonePart, MusicPlayer::kQueueCapacity> batch_;
    std::size_t size_ = 0;
};

void Console::playMusic(std::string_view music) {
    ToBackend out(*this);
    const MusicSchedule schedule = music_.play(music, backend_.now(), out);
    out.flush();
    if (schedule.holdUntil > backend_.now()) waitUntil(schedule.holdUntil, kClockOnly);
}

void Console::exitProgram() {
    backend_.silence();
    music_.stop(backend_.now());
    backend_.restoreDisplay();
    throw ProgramExit{0, true};
}

}  // namespace vexa
