// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop that invites: it runs the one game in its window as always,
// with player 2 someone far away. Each changed area of the game's rows
// goes to the other side, whose keys come into the game's keyboard as
// player 2's. It stands between the console and the window's backend,
// which it otherwise leaves as it is.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "online/channel.h"
#include "platform/backend.h"
#include "platform/overlay.h"

namespace vexa::online {

// The two bottom rows of the inviting desktop: who plays whom, and the
// link to send.
class InviteLines final : public Overlay {
public:
    InviteLines(std::string players, std::string link) : players_(std::move(players)), link_(std::move(link)) {}
    int top() const override;
    void draw(Framebuffer& shown) const override;

private:
    std::string players_;
    std::string link_;
};

class FarHost final : public Backend {
public:
    // Keys from far away: a burst of this many, then this many a second.
    static constexpr double kKeyBurst = 20;
    static constexpr double kKeysPerSecond = 20;
    // Hellos, each answered with the whole picture: a burst of this many, then one a second.
    static constexpr double kHelloBurst = 5;

    FarHost(Backend& window, Broker& broker, const GameSeal& seal);

    // Shows `lines` on a black screen, saying it waits, until the friend is there.
    void waitForGuest(const Overlay& lines);
    // The game ended with `status`: the other side hears it.
    void finished(int status);
    const Channel& channel() const { return channel_; }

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
    void sendPicture(const Framebuffer& screen, PixelRect area, char kind, const Bytes& before = {});

    Backend& window_;
    Broker& broker_;
    Channel channel_;
    Keyboard* keyboard_ = nullptr;
    const Framebuffer* shown_ = nullptr;
    std::optional<std::array<std::uint8_t, 8>> guest_;
    // The nonce of the hello last welcomed: only that window's keys count.
    Bytes guestNonce_;
    double helloTokens_ = kHelloBurst;
    PitCycles helloTokensAt_ = 0;
    PitCycles nextAlive_ = 0;
    double keyTokens_ = kKeyBurst;
    PitCycles keyTokensAt_ = 0;
};

// The game on `window` with the person here as player 1 and the friend far
// away as player 2, `lines` on the bottom rows; first it waits for him.
// Ends through ProgramExit, which the other side hears too.
void hostFarGame(Backend& window, Broker& broker, const GameSeal& seal, const InviteLines& lines);

}  // namespace vexa::online
