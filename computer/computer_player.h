// SPDX-License-Identifier: GPL-2.0-or-later
// The computer at the keyboard: a layer between the console and its backend
// that plays the computer's turns as key presses into the same 15-key queue
// a person uses, at a pace a person can follow, and keeps the person's keys
// from playing for it. The game cannot tell it from a person.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "computer/computer_option.h"
#include "platform/framebuffer.h"
#include "platform/keyboard.h"
#include "rules/choice_step.h"
#include "rules/game_state.h"

namespace vexa::computer {

class Strategy;

class ComputerPlayer final : public Backend {
public:
    ComputerPlayer(Backend& inner, ComputerOption option);
    ComputerPlayer(Backend& inner, ComputerOption option, std::unique_ptr<Strategy> strategy);
    ~ComputerPlayer() override;

    // The flow calls this once the dice are rolled and the doubles rule has
    // run, before the mover chooses: from here to its confirm key a
    // computer's turn is the computer's.
    void choiceBegins(const GameState& visible);

    // Writes who plays whom on the picture's two bottom rows, which the game
    // leaves black, into what the inner backend shows (the game's own
    // screen stays as it drew it). For a backend with no other place for it.
    void showPlayersOnPicture();

    // Backend: everything but the keyboard and the waits goes to `inner`.
    void attach(Keyboard& keyboard) override;
    PitCycles now() override { return inner_.now(); }
    PitCycles timeOfDayOrigin() override { return inner_.timeOfDayOrigin(); }
    void present(const Framebuffer& screen) override;
    PitCycles nextFrame() override { return inner_.nextFrame(); }
    void waitUntil(PitCycles deadline, const std::function<bool()>& wakeWhen) override;
    void playTones(std::span<const TonePart> parts) override { inner_.playTones(parts); }
    void silence() override { inner_.silence(); }
    void restoreDisplay() override { inner_.restoreDisplay(); }
    RandomSource& random() override { return inner_.random(); }

private:
    // The person's presses, from the inner backend's keyboard to the game's.
    void takePersonKeys();
    void personKey(const std::string& key);
    // The computer's next key, once the game has taken the previous one.
    void planNextKey();
    void pressComputerKey(std::string_view key);
    void drawPlayersLine();

    Backend& inner_;
    ComputerOption option_;
    std::unique_ptr<Strategy> strategy_;
    Keyboard* game_ = nullptr;  // the keyboard the console reads
    Keyboard person_;           // where the inner backend puts the person's presses
    std::uint64_t personDowns_ = 0;

    // The computer's turn, from choiceBegins to its confirm key.
    bool computersTurn_ = false;
    GameState visible_{};
    bool decided_ = false;
    bool wantSwap_ = false;
    bool swapped_ = false;     // the assignment shown is the swapped one
    bool stopAsked_ = false;   // the person's ESC went in; his answer is awaited
    bool keyPlanned_ = false;
    PitCycles keyAt_ = 0;

    // With the players line: the game's screen with the line over it, kept
    // as presented, since a backend may draw from it again while it waits.
    std::unique_ptr<Framebuffer> shown_;
    std::string playersLine_;
};

}  // namespace vexa::computer
