// SPDX-License-Identifier: GPL-2.0-or-later
// The computer's turns as paced key presses; the person's keys filtered.
#include "computer/computer_player.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "computer/strategy.h"

namespace vexa::computer {

namespace {

constexpr char kEsc = '\x1b';

PitCycles cyclesOf(double seconds) { return std::llround(seconds * static_cast<double>(kPitHz)); }

// The players line: light cyan in a cyan frame, as on the browser's page,
// on row 30 with the frame reaching up into row 29, clear of the game's
// last row, 28.
constexpr int kPlayersRow = 30;
constexpr int kPlayersTop = (kPlayersRow - 1) * Framebuffer::kCellHeight - 2;
constexpr int kPlayersColour = 11;
constexpr int kPlayersFrameColour = 3;

}  // namespace

ComputerPlayer::ComputerPlayer(Backend& inner, ComputerOption option)
    : ComputerPlayer(inner, option, makeComputer(option.level)) {}

ComputerPlayer::ComputerPlayer(Backend& inner, ComputerOption option, std::unique_ptr<Strategy> strategy)
    : inner_(inner), option_(option), strategy_(std::move(strategy)) {}

ComputerPlayer::~ComputerPlayer() = default;

void ComputerPlayer::showPlayersOnPicture() {
    playersLine_ = describeComputer(option_);
    shown_ = std::make_unique<Framebuffer>();
}

void ComputerPlayer::present(const Framebuffer& screen) {
    if (shown_ == nullptr) {
        inner_.present(screen);
        return;
    }
    // Only what the game changed, and the line again where that reached it
    // (a cleared screen), so the backend still draws only changed areas.
    bool lineReached = false;
    for (const PixelRect& area : screen.changedAreas()) {
        shown_->copyArea(screen, area);
        lineReached = lineReached || area.y1 > kPlayersTop;
    }
    if (lineReached) drawPlayersLine();
    inner_.present(*shown_);
    shown_->clearChanged();
}

void ComputerPlayer::drawPlayersLine() {
    const int length = static_cast<int>(playersLine_.size());
    const int column = (Framebuffer::kColumns - length) / 2 + 1;
    const int left = (column - 1) * Framebuffer::kCellWidth;
    const int right = left + length * Framebuffer::kCellWidth;
    shown_->setColour(kPlayersColour);
    shown_->locate(kPlayersRow, column);
    shown_->printText(playersLine_, false);
    shown_->drawBox(left - 6, kPlayersTop, right + 5, Framebuffer::kHeight - 1, kPlayersFrameColour);
}

void ComputerPlayer::attach(Keyboard& keyboard) {
    game_ = &keyboard;
    inner_.attach(person_);
    takePersonKeys();
}

void ComputerPlayer::choiceBegins(const GameState& visible) {
    computersTurn_ = option_.playsFor(visible.currentPlayer);
    if (!computersTurn_ || game_ == nullptr) return;
    visible_ = visible;
    decided_ = false;
    swapped_ = false;
    stopAsked_ = false;
    keyPlanned_ = false;
    // What the person typed ahead would be read by this choice: it is
    // filtered as if it were pressed now.
    std::array<std::string, KeyQueue::kCapacity> waiting;
    std::size_t count = 0;
    while (!game_->empty()) waiting[count++] = game_->take();
    for (std::size_t i = 0; i < count; ++i) personKey(waiting[i]);
}

void ComputerPlayer::takePersonKeys() {
    if (game_ == nullptr) return;
    // Every key that went down counts for "wait for any key", kept or not.
    for (; personDowns_ < person_.keyDowns(); ++personDowns_) game_->pressModifier();
    while (!person_.empty()) personKey(person_.take());
}

void ComputerPlayer::personKey(const std::string& key) {
    if (!computersTurn_) {
        game_->enterCode(key);
        return;
    }
    if (stopAsked_) {
        // The answer to the stop question. SPACE stops; any other key says
        // no and would then count as a choice key for the computer, so it
        // goes in as a swap, which the computer takes into account.
        stopAsked_ = false;
        keyPlanned_ = false;
        if (key == " ") {
            game_->enterCode(key);
            return;
        }
        game_->enterCode(kSwapKey);
        if (visible_.firstDie != visible_.secondDie) swapped_ = !swapped_;
        return;
    }
    if (!key.empty() && key[0] == kEsc) {
        // The person may still ask to stop; the computer waits for his answer.
        game_->enterCode(key);
        stopAsked_ = true;
        keyPlanned_ = false;
    }
    // Any other key of the person's would choose for the computer: dropped.
}

void ComputerPlayer::planNextKey() {
    const PitCycles start = inner_.now();
    if (!decided_) {
        wantSwap_ = strategy_->swap(visible_);
        decided_ = true;
    }
    // The thinking falls inside the pause, so the pace does not depend on it.
    keyAt_ = start + cyclesOf(option_.pause);
    keyPlanned_ = true;
}

void ComputerPlayer::pressComputerKey(std::string_view key) {
    game_->press(key);
    keyPlanned_ = false;
}

void ComputerPlayer::waitUntil(PitCycles deadline, const std::function<bool()>& wakeWhen) {
    const std::function<bool()> woken = [this, &wakeWhen] {
        takePersonKeys();
        return wakeWhen && wakeWhen();
    };
    for (;;) {
        if (woken()) return;
        if (computersTurn_ && !stopAsked_ && !keyPlanned_ && game_->empty()) planNextKey();
        if (keyPlanned_ && inner_.now() >= keyAt_) {
            if (wantSwap_ != swapped_ && visible_.firstDie != visible_.secondDie) {
                pressComputerKey(kSwapKey);
                swapped_ = !swapped_;
            } else {
                const char confirm = visible_.confirmKey[visible_.currentPlayer];
                pressComputerKey(std::string_view(&confirm, 1));
                computersTurn_ = false;
            }
            continue;
        }
        if (inner_.now() >= deadline) return;
        inner_.waitUntil(keyPlanned_ ? std::min(deadline, keyAt_) : deadline, woken);
    }
}

}  // namespace vexa::computer
