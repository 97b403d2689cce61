// SPDX-License-Identifier: GPL-2.0-or-later
// The console: screen, keys, clock, random numbers and music on a backend.
#include "platform/console.h"

#include <algorithm>
#include <cmath>

namespace vexa {

namespace {

// Seconds of a clock-tick count, as the clock shows them.
double tickSeconds(std::int64_t ticks) {
    return static_cast<double>(ticks * kClockTickCycles) / static_cast<double>(kPitHz);
}

// Longer waits are taken as this long (decades): keeps the tick maths finite.
constexpr double kLongestWait = 1e9;

}  // namespace

Console::Console(Backend& backend) : backend_(backend) { backend_.attach(keyboard_); }

void Console::setGraphicsMode() {
    screen_.clear();
    screen_.setColour(15);
}

void Console::clearScreen() { screen_.clear(); }
void Console::setColour(int colour) { screen_.setColour(colour); }
void Console::locate(int row, int column) { screen_.locate(row, column); }
void Console::printText(std::string_view text, bool lineEnd) { screen_.printText(text, lineEnd); }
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

void Console::presentIfChanged() {
    if (!screen_.changed()) return;
    backend_.present(screen_);
    screen_.clearChanged();
}

void Console::waitUntil(PitCycles deadline, const std::function<bool()>& wakeWhen) {
    presentIfChanged();
    backend_.waitUntil(deadline, wakeWhen);
}

std::string Console::pollKey() { return keyboard_.queue.pop(); }

std::string Console::readKey() {
    while (keyboard_.queue.empty()) waitUntil(kForever, [this] { return !keyboard_.queue.empty(); });
    // A key without a character gives its 0 alone; the scan code is dropped.
    return keyboard_.queue.pop().substr(0, 1);
}

void Console::waitAnyKey() {
    const std::uint64_t before = keyboard_.keyDowns;
    while (keyboard_.keyDowns == before) waitUntil(kForever, [this, before] { return keyboard_.keyDowns != before; });
}

double Console::clockSeconds() {
    const std::int64_t ticks = (backend_.timeOfDayOrigin() + backend_.now()) / kClockTickCycles;
    return tickSeconds(ticks % kClockTicksPerDay);
}

double Console::secondsSince(double earlierReading) {
    double elapsed = clockSeconds() - earlierReading;
    if (elapsed < 0) elapsed += tickSeconds(kClockTicksPerDay);
    return elapsed;
}

void Console::waitSeconds(double seconds) {
    const PitCycles origin = backend_.timeOfDayOrigin();
    const std::int64_t startTick = (origin + backend_.now()) / kClockTickCycles;
    if (!(seconds > 0)) {  // also NaN: a busy wait on it would never end, this one must
        presentIfChanged();
        return;
    }
    seconds = std::min(seconds, kLongestWait);
    // The first tick at which "reading - t0 >= seconds" holds, taken on the
    // tick count that does not wrap at midnight, so the wait is as long as
    // the same wait at any other time of day.
    const std::int64_t base = startTick % kClockTicksPerDay;
    std::int64_t k = std::max<std::int64_t>(
        0, static_cast<std::int64_t>(seconds * static_cast<double>(kPitHz) / kClockTickCycles) - 2);
    while (tickSeconds(base + k) - tickSeconds(base) < seconds) ++k;
    waitUntil((startTick + k) * kClockTickCycles - origin, {});
}

void Console::waitFrame() {
    presentIfChanged();
    backend_.waitUntil(backend_.nextFrame(), {});
}

void Console::seedRandom(double seed) { backend_.random().seed(seed); }

double Console::randomUnit() { return backend_.random().next(); }

void Console::playMusic(std::string_view music) {
    const PitCycles now = backend_.now();
    const MusicSchedule schedule = music_.play(music, now);
    if (!schedule.parts.empty()) backend_.playTones(schedule.parts);
    if (schedule.holdUntil > now) waitUntil(schedule.holdUntil, {});
}

void Console::exitProgram() {
    backend_.silence();
    music_.stop(backend_.now());
    backend_.restoreDisplay();
    throw ProgramExit{0};
}

}  // namespace vexa
