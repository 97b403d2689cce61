// SPDX-License-Identifier: GPL-2.0-or-later
#include "online/far_host.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "flow/program.h"
#include "online/picture_runs.h"
#include "online/remote_seat.h"
#include "platform/console.h"
#include "platform/sdl/stderr_lines.h"
#include "seats/seats.h"

namespace vexa::online {

namespace {

constexpr int kLinesColour = 11;
constexpr int kFarPlayer = 2;

void printCentred(Framebuffer& screen, int row, const std::string& text) {
    const std::string shown = text.substr(0, Framebuffer::kColumns);
    screen.locate(row, static_cast<int>(Framebuffer::kColumns - shown.size()) / 2 + 1);
    screen.printText(shown, false);
}

bool same(const std::array<std::uint8_t, 8>& id, std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 8 && std::equal(id.begin(), id.end(), bytes.begin());
}

}  // namespace

int InviteLines::top() const { return kSharedHeight; }

void InviteLines::draw(Framebuffer& shown) const {
    shown.setColour(kLinesColour);
    printCentred(shown, 29, players_);
    printCentred(shown, 30, link_);
}

FarHost::FarHost(Backend& window, Broker& broker, const GameSeal& seal)
    : window_(window), broker_(broker), channel_(broker, seal, 'h') {}

void FarHost::attach(Keyboard& keyboard) {
    keyboard_ = &keyboard;
    window_.attach(keyboard);
}

void FarHost::waitForGuest(const Overlay& lines) {
    const auto waiting = std::make_unique<Framebuffer>();
    waiting->setColour(7);
    printCentred(*waiting, 14, "Wachten tot je medespeler er is ...");
    lines.draw(*waiting);
    window_.present(*waiting);
    shown_ = nullptr;
    while (!guest_) {
        window_.waitUntil(kForever, [this] { return broker_.hasIncoming(); });
        takeMessages();
    }
}

void FarHost::finished(int status) {
    if (guest_) channel_.send('q', Bytes{static_cast<std::uint8_t>(status & 255)});
}

void FarHost::present(const Framebuffer& screen) {
    window_.present(screen);
    shown_ = &screen;
    if (!guest_) return;
    for (PixelRect area : screen.changedAreas()) {
        area.y1 = std::min(area.y1, kSharedHeight);
        if (!area.empty()) sendPicture(screen, area, 'p');
    }
}

void FarHost::sendPicture(const Framebuffer& screen, PixelRect area, char kind, const Bytes& before) {
    Bytes body = before;
    const Bytes picture = encodeArea(screen, area);
    body.insert(body.end(), picture.begin(), picture.end());
    channel_.send(kind, body);
}

void FarHost::playTones(std::span<const TonePart> parts) {
    window_.playTones(parts);
    if (!guest_) return;
    const PitCycles now = window_.now();
    for (std::size_t from = 0; from < parts.size(); from += kMostTones) {
        Bytes body;
        for (const TonePart& part : parts.subspan(from, std::min(kMostTones, parts.size() - from))) {
            for (const double value : {static_cast<double>(part.start - now) / kPitHz,
                                       static_cast<double>(part.length) / kPitHz, static_cast<double>(part.frequency)}) {
                putDouble(body, value);
            }
        }
        channel_.send('m', body);
    }
}

void FarHost::silence() {
    window_.silence();
    if (guest_) channel_.send('s', {});
}

void FarHost::waitUntil(PitCycles deadline, const std::function<bool()>& wakeWhen) {
    for (;;) {
        takeMessages();
        if (guest_ && window_.now() >= nextAlive_) {
            channel_.send('a', {});
            nextAlive_ = window_.now() + kAliveEvery;
        }
        if (wakeWhen && wakeWhen()) return;
        if (window_.now() >= deadline) return;
        const PitCycles until = guest_ ? std::min(deadline, nextAlive_) : deadline;
        window_.waitUntil(until, [this, &wakeWhen] { return broker_.hasIncoming() || (wakeWhen && wakeWhen()); });
    }
}

void FarHost::takeMessages() {
    for (const Incoming& incoming : broker_.takeIncoming()) {
        if (!incoming.reconnected) fromGuest(incoming.data);
    }
}

void FarHost::fromGuest(const Bytes& data) {
    const std::optional<Opened> message = channel_.open(data, "hka");
    if (!message) return;
    const Bytes& body = message->body;
    if (message->kind == 'a') {
        if (!guest_ || body.size() != 8 || !same(*guest_, body)) return channel_.drop("nog hier van wie niet meespeelt");
        channel_.took(message->sequence);
        return;
    }
    if (message->kind == 'h') {
        if (body.size() != 16) return channel_.drop("hallo van " + std::to_string(body.size()) + " bytes");
        if (guest_ && !same(*guest_, body)) {
            channel_.send('x', Bytes(body.begin(), body.begin() + 8));
            writeErrorLine("vexa op afstand: een derde wilde meespelen: geweigerd");
            return;
        }
        const PitCycles now = window_.now();
        helloTokens_ = std::min(kHelloBurst, helloTokens_ + static_cast<double>(now - helloTokensAt_) / kPitHz);
        helloTokensAt_ = now;
        if (helloTokens_ < 1) return channel_.drop("te veel hallo's");
        helloTokens_ -= 1;
        channel_.took(message->sequence);
        // The newest window of the guest plays; an older one's keys no longer count.
        guestNonce_.assign(body.begin() + 8, body.end());
        std::array<std::uint8_t, 8> who;
        std::copy_n(body.begin(), 8, who.begin());
        guest_ = who;
        // The whole picture as it stands: black before the game's first.
        const auto black = std::make_unique<Framebuffer>();
        sendPicture(shown_ != nullptr ? *shown_ : *black, {0, 0, Framebuffer::kWidth, kSharedHeight}, 'w', body);
        return;
    }
    // A key: player 2's, from the guest's window welcomed last, 1 or 2 bytes.
    if (!guest_ || body.size() < 18 || body.size() > 19) return channel_.drop("toets van " + std::to_string(body.size()) + " bytes");
    if (body[0] != kFarPlayer) return channel_.drop("toets van speler " + std::to_string(body[0]));
    if (!same(*guest_, std::span(body).subspan(1))) return channel_.drop("toets van wie niet meespeelt");
    if (!std::equal(guestNonce_.begin(), guestNonce_.end(), body.begin() + 9)) return channel_.drop("toets uit een ander venster");
    const std::string key(body.begin() + 17, body.end());
    if (key.size() == 2 && key[0] != 0) return channel_.drop("toets die geen toets is");
    channel_.took(message->sequence);
    const PitCycles now = window_.now();
    keyTokens_ = std::min(kKeyBurst, keyTokens_ + static_cast<double>(now - keyTokensAt_) / kPitHz * kKeysPerSecond);
    keyTokensAt_ = now;
    if (keyTokens_ < 1) return channel_.drop("te veel toetsen");
    keyTokens_ -= 1;
    if (keyboard_ != nullptr) keyboard_->press(key, kFarPlayer);
}

void hostFarGame(Backend& window, Broker& broker, const GameSeal& seal, const InviteLines& lines) {
    FarHost host(window, broker, seal);
    host.waitForGuest(lines);
    Seats seats(std::make_unique<PersonSeat>(), std::make_unique<RemoteSeat>());
    const auto console = std::make_unique<Console>(host);
    console->showOverlay(lines);
    seats.attach(console->keyboard());
    GameState state{};
    try {
        runGame(*console, state, {}, [&seats](const GameState& visible) { seats.choiceBegins(visible); });
    } catch (const ProgramExit& exit) {
        host.finished(exit.status);
        throw;
    }
}

}  // namespace vexa::online
