// SPDX-License-Identifier: GPL-2.0-or-later
// The game's console: the PC-style screen, key queue, clock, random numbers
// and speaker. Game code talks to this and to nothing else of the platform.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "backend.h"
#include "framebuffer.h"
#include "keyboard.h"
#include "music.h"
#include "overlay.h"

namespace vexa {

// Thrown to end the program: by exitProgram (status 0), a closed window
// (status 0) or a signal (128 + its number). main catches it.
struct ProgramExit {
    int status = 0;
    // The game itself ended (its final totals or a confirmed stop), not a
    // closed window or a signal: what is kept of the game can go.
    bool byGame = false;
};

class Console {
public:
    explicit Console(Backend& backend);

    // Display.
    void setGraphicsMode();
    void clearScreen();
    // Printing is most of what a frame of the rolling dice does: no call of its own.
    void setColour(int colour) { screen_.setColour(colour); }
    void locate(int row, int column) { screen_.locate(row, column); }
    void printText(std::string_view text, bool lineEnd) { screen_.printText(text, lineEnd); }
    void printNumber(int value, bool lineEnd);
    void printNumber(double value, bool lineEnd);
    void drawLine(double x1, double y1, double x2, double y2);  // current colour
    void drawLine(double x1, double y1, double x2, double y2, int colour);
    void drawBox(double x1, double y1, double x2, double y2, int colour);
    void floodFill(double x, double y, int fillColour, int borderColour);

    // Keyboard. A key is one character, or character 0 and a PC scan code.
    std::string pollKey();
    std::string readKey();
    void waitAnyKey();

    // Clock and random numbers.
    double clockSeconds();
    // Seconds from an earlier clockSeconds reading to now; correct across midnight.
    // The rolling dice ask every display frame, three or four times a clock
    // tick, against one earlier reading: while neither moved, the last
    // answer, without a call.
    double secondsSince(double earlierReading) {
        if (earlierKnown_ && earlierReading == earlierReading_ && tickNow() == readingTick_) return secondsSince_;
        return secondsSinceAfresh(earlierReading);
    }
    // Sleeps until clockSeconds has advanced by at least `seconds`, exactly
    // where a busy wait on the clock would end, midnight or not.
    void waitSeconds(double seconds);
    // Shows the picture and sleeps until the next display refresh.
    void waitFrame();
    void seedRandom(double seed);
    double randomUnit();

    // Sound.
    void playMusic(std::string_view music);

    // Silences the speaker, restores the display and ends the program (status 0).
    [[noreturn]] void exitProgram();

    const Framebuffer& screen() const { return screen_; }
    // Where the backend puts the person's presses; the seats of a game
    // press theirs here too and set its keeper.
    Keyboard& keyboard() { return keyboard_; }
    // From now on the backend is given the screen with `overlay` over it
    // (kept alive by the caller); the screen itself stays as the game drew it.
    void showOverlay(const Overlay& overlay);

private:
    class ToBackend;
    // Before every wait; the rolling dice's frames present with no overlay:
    // that without a call.
    void presentIfChanged() {
        if (!screen_.changed()) return;
        if (overlay_ == nullptr) {
            backend_.present(screen_);
            screen_.clearChanged();
            return;
        }
        presentWithOverlay();
    }
    void presentWithOverlay();
    // Clock ticks since the backend's midnight, not wrapped.
    std::int64_t tickNow() { return (backend_.timeOfDayOrigin() + backend_.now()) / kClockTickCycles; }
    double secondsSinceAfresh(double earlierReading);
    void waitUntil(PitCycles deadline, const std::function<bool()>& wakeWhen);
    // The backend's wait, woken too when the keyboard's keeper has a seat press.
    void waitOnBackend(PitCycles deadline, const std::function<bool()>& wakeWhen) {
        if (keyboard_.keeper() == nullptr) {
            backend_.waitUntil(deadline, wakeWhen);
            return;
        }
        waitWithKeeper(deadline, wakeWhen);
    }
    void waitWithKeeper(PitCycles deadline, const std::function<bool()>& wakeWhen);

    Backend& backend_;
    Framebuffer screen_;
    Keyboard keyboard_;
    // With an overlay: the screen as presented, the overlay over it; kept,
    // since a backend may draw from it again while it waits.
    const Overlay* overlay_ = nullptr;
    std::unique_ptr<Framebuffer> shown_;
    MusicPlayer music_;
    // secondsSince's last clock tick and earlier reading, each in hundredths.
    std::int64_t readingTick_ = -1;
    std::int64_t readingHundredths_ = 0;
    bool earlierKnown_ = false;
    double earlierReading_ = 0;
    std::int64_t earlierHundredths_ = 0;
    double secondsSince_ = 0;  // its answer to both
};

}  // namespace vexa
