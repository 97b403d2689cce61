// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop that invites: it runs the one game in its window as always,
// with player 2 someone far away. Each changed area of the game's rows
// goes to the other side, whose keys come into the game's keyboard as
// player 2's. It stands between the console and the window's backend,
// which it otherwise leaves as it is; the two bottom rows, which the game
// leaves black, are its own.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "flow/program.h"
#include "online/channel.h"
#include "platform/backend.h"

namespace vexa::online {

// The two bottom rows of the inviting desktop: who plays whom (or, in its
// place, what it waits for), and the link to send.
class InviteLines {
public:
    InviteLines(std::string players, std::string link) : players_(std::move(players)), link_(std::move(link)) {}
    // Row 29 says `words` in place of who plays whom; empty: who plays whom again.
    void say(std::string words) { said_ = std::move(words); }
    const std::string& said() const { return said_; }
    static int top();
    // Over rows that are black.
    void draw(Framebuffer& shown) const;

private:
    std::string players_;
    std::string link_;
    std::string said_;
};

class FarHost final : public Backend {
public:
    // Keys from far away: a burst of this many, then this many a second.
    static constexpr double kKeyBurst = 20;
    static constexpr double kKeysPerSecond = 20;
    // Hellos, each answered with the whole picture: a burst of this many, then one a second.
    static constexpr double kHelloBurst = 5;

    FarHost(Backend& window, Broker& broker, const GameSeal& seal, InviteLines lines);

    // Shows `words` in the middle of a black screen with the bottom rows,
    // until the friend is there.
    void waitForGuest(const std::string& words);
    // The game ended with `status`: the other side hears it.
    void finished(int status);
    const Channel& channel() const { return channel_; }
    InviteLines& lines() { return lines_; }
    // The bottom rows drawn again (after lines().say).
    void showLines();

    void attach(Keyboard& keyboard) override;
    PitCycles now() override { return window_.now(); }
    PitCycles timeOfDayOrigin() override { return window_.timeOfDayOrigin(); }
    void present(const Framebuffer& screen) override;
    PitCycles nextFrame() override { return window_.nextFrame(); }
    void waitUntil(PitCycles deadline, const std::function<bool()>& wakeWhen) override;
    void playTones(std::span<const TonePart> parts) override;
    void silence() override;
    void restoreDisplay() override { window_.restoreDisplay(); }
    RandomSource& random() override { return window_.random(); }

private:
    void takeMessages();
    void fromGuest(const Bytes& data);
    void welcome(const Bytes& hello);
    void sendPicture(const Framebuffer& screen, PixelRect area, char kind, const Bytes& before = {});
    // Whether the friend is gone (nothing heard from him for a while, or
    // the broker's connection gone), said on row 29 as it changes.
    void checkGuest();

    Backend& window_;
    Broker& broker_;
    Channel channel_;
    InviteLines lines_;
    Keyboard* keyboard_ = nullptr;
    // The game's picture, once it presented one; the window's, with the bottom rows.
    const Framebuffer* game_ = nullptr;
    std::unique_ptr<Framebuffer> shown_ = std::make_unique<Framebuffer>();
    std::unique_ptr<Framebuffer> black_ = std::make_unique<Framebuffer>();
    std::optional<std::array<std::uint8_t, 8>> guest_;
    // The nonce of the hello last welcomed: only that window's keys count.
    Bytes guestNonce_;
    double helloTokens_ = kHelloBurst;
    PitCycles helloTokensAt_ = 0;
    PitCycles nextAlive_ = 0;
    PitCycles lastHeard_ = 0;
    bool connectionGone_ = false;
    bool guestGone_ = false;
    double keyTokens_ = kKeyBurst;
    PitCycles keyTokensAt_ = 0;
};

// Runs the game on the console it is given, the seats' observer before
// each choice; ends through ProgramExit.
using FarGame = std::function<void(Console&, const ChoiceObserver&)>;

// The game on `window` with the person here as player 1 and the friend far
// away as player 2, `lines` on the bottom rows; first it waits for him
// (`again`: for him to come back to a game carried on). Ends through
// ProgramExit, which the other side hears too.
void hostFarGame(Backend& window, Broker& broker, const GameSeal& seal, InviteLines lines, bool again, const FarGame& play);

}  // namespace vexa::online
