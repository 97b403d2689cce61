// SPDX-License-Identifier: GPL-2.0-or-later
#include "online/far_guest.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <vector>
#include <memory>

#include "online/channel.h"
#include "online/picture_runs.h"
#include "platform/sdl/stderr_lines.h"
#include "seats/players_line.h"

namespace vexa::online {

namespace {

// Until the inviting side answers (it may be restarting), ask again this often.
constexpr PitCycles kHelloEvery = 2 * kPitHz;
// The keys sent again after a lost connection: those of the last 3 s, 64 at
// most (the page's KEYS_AGAIN_MS and KEYS_KEPT).
constexpr PitCycles kKeysAgainFor = 3 * kPitHz;
constexpr std::size_t kKeysKept = 64;

class Guest {
public:
    Guest(Backend& window, Broker& broker, const GameSeal& seal, Bytes me)
        : window_(window), broker_(broker), channel_(broker, seal, 'g'), me_(std::move(me)), line_(guestPlayers()) {
        window_.attach(keyboard_);
    }

    int play() {
        say(pageWordsOnScreen("Verbinden met het spel \u2026"));
        hello();
        for (;;) {
            for (const Incoming& incoming : broker_.takeIncoming()) {
                if (incoming.disconnected) {
                    // What went into the dying connection is lost: the last
                    // keys again, which libnats sends once it is back.
                    connectionGone_ = true;
                    sendKeysAgain();
                } else if (incoming.reconnected) {
                    connectionGone_ = false;
                    hello();
                } else {
                    fromHost(incoming.data);
                }
                if (ended_) return *ended_;
            }
            if (shown_->changed()) {
                window_.present(*shown_);
                shown_->clearChanged();
            }
            for (std::string key = keyboard_.take(); !key.empty(); key = keyboard_.take()) sendKey(key);
            if (everWelcomed_ && window_.now() >= nextAlive_) {
                channel_.send('a', me_);
                nextAlive_ = window_.now() + kAliveEvery;
            }
            // The inviting side gone (its connection or ours, or a restart):
            // the picture stays, the bottom row says so, and hellos ask
            // until it answers.
            if (welcomed_ && (connectionGone_ || window_.now() - lastHeard_ > kGoneAfter)) {
                welcomed_ = false;
                waiting_ = true;
                nextHello_ = window_.now();
            }
            if (waiting_) setLine(waitingFor(1, connectionGone_));
            if (!welcomed_ && window_.now() >= nextHello_) {
                if (!everWelcomed_ && sentHellos_ > 0) say(pageWordsOnScreen("Wachten op de speler die uitnodigde \u2026"));
                hello();
            }
            const PitCycles until = std::min({welcomed_ ? lastHeard_ + kGoneAfter + 1 : nextHello_,
                                               everWelcomed_ ? nextAlive_ : kForever});
            window_.waitUntil(until, [this] { return broker_.hasIncoming() || !keyboard_.empty(); });
        }
    }

private:
    // A line in the middle of the screen while no picture of the game is here.
    void say(const std::string& words) {
        game_->clear();
        game_->setColour(7);
        game_->locate(14, static_cast<int>(Framebuffer::kColumns - words.size()) / 2 + 1);
        game_->printText(words, false);
        show({0, 0, Framebuffer::kWidth, Framebuffer::kHeight});
    }

    // Who plays whom, or that it waits, over the bottom rows.
    void setLine(const std::string& words) {
        if (words == line_.words()) return;
        line_ = PlayersLine(words);
        show({0, line_.top(), Framebuffer::kWidth, Framebuffer::kHeight});
    }

    // What the game drew here, with who plays whom over the bottom rows.
    void show(PixelRect area) {
        shown_->copyArea(*game_, area);
        if (area.y1 > line_.top()) line_.draw(*shown_);
    }

    void hello() {
        welcomed_ = false;
        Bytes body = me_;
        body.insert(body.end(), helloNonce_.begin(), helloNonce_.end());
        channel_.send('h', body);
        ++sentHellos_;
        nextHello_ = window_.now() + kHelloEvery;
    }

    void sendKey(const std::string& key) {
        if (!everWelcomed_ || key.empty() || key.size() > 2) return;
        Bytes body{2};
        body.insert(body.end(), me_.begin(), me_.end());
        body.insert(body.end(), helloNonce_.begin(), helloNonce_.end());
        body.insert(body.end(), key.begin(), key.end());
        keysSent_.push_back({channel_.send('k', body), std::move(body), window_.now()});
        if (keysSent_.size() > kKeysKept) keysSent_.pop_front();
    }

    // Keys sent this recently may have gone with a lost connection: sent
    // again, under their own numbers (the inviting side takes each once),
    // when it goes and after a welcome, as the page does.
    void sendKeysAgain() {
        while (!keysSent_.empty() && window_.now() - keysSent_.front().at > kKeysAgainFor) keysSent_.pop_front();
        for (const SentKey& key : keysSent_) channel_.sendAgain('k', key.body, key.sequence);
    }

    bool forMe(const Bytes& body, std::size_t at, const Bytes& id) const {
        return body.size() >= at + id.size() && std::equal(id.begin(), id.end(), body.begin() + static_cast<long>(at));
    }

    void fromHost(const Bytes& data) {
        const std::optional<Opened> message = channel_.open(data, "wpxqmsa");
        if (!message) return;
        const Bytes& body = message->body;
        if (message->kind == 'x' || message->kind == 'w') {
            if (!forMe(body, 0, me_)) return;  // another guest's answer
            channel_.took(message->sequence);
            if (message->kind == 'x') {
                writeErrorLine("vexa: " + std::string{translated(kFarAwayContext, "Dit spel heeft zijn twee spelers al.")});
                ended_ = 1;
                return;
            }
            if (!forMe(body, 8, helloNonce_)) {
                if (!everWelcomed_) return channel_.drop("welkom op een oude hallo");
                // Welcomed in another window of this player: that one plays now.
                writeErrorLine("vexa: " + std::string{translated(kFarAwayContext, "Dit spel speel je nu in een ander venster.")});
                ended_ = 1;
                return;
            }
            const auto area = drawArea(std::span(body).subspan(16), *game_);
            if (!area) return channel_.drop("welkom zonder passend beeld");
            show({0, 0, Framebuffer::kWidth, Framebuffer::kHeight});
            welcomed_ = true;
            everWelcomed_ = true;
            waiting_ = false;
            lastHeard_ = window_.now();
            setLine(guestPlayers());
            sendKeysAgain();
            return;
        }
        // Before the welcome the picture here is not complete: what comes is not yet for us.
        if (!welcomed_) return;
        lastHeard_ = window_.now();
        if (message->kind == 'a') return channel_.took(message->sequence);
        if (message->kind == 's') {
            channel_.took(message->sequence);
            busyUntil_ = 0;
            return window_.silence();
        }
        if (message->kind == 'm') {
            if (body.empty() || body.size() % 24 != 0 || body.size() / 24 > kMostTones) return channel_.drop("tonen die niet kloppen");
            std::vector<TonePart> parts;
            const PitCycles now = window_.now();
            for (std::size_t at = 0; at < body.size(); at += 24) {
                const double start = getDouble(body, at);
                const double length = getDouble(body, at + 8);
                const double frequency = getDouble(body, at + 16);
                if (!(start > -1 && start < 60 && length >= 0 && length < 60 && frequency >= 0 && frequency < 30000)) {
                    return channel_.drop("tonen die niet kloppen");
                }
                // A tune handed over in batches joins up here as it did there.
                PitCycles begin = now + static_cast<PitCycles>(start * kPitHz);
                if (busyUntil_ > now && std::llabs(begin - busyUntil_) < kPitHz / 10) begin = busyUntil_;
                begin = std::max({begin, now, busyUntil_});
                const TonePart part{begin, static_cast<PitCycles>(length * kPitHz), static_cast<int>(frequency)};
                busyUntil_ = part.start + part.length;
                parts.push_back(part);
            }
            channel_.took(message->sequence);
            return window_.playTones(parts);
        }
        if (message->kind == 'q') {
            channel_.took(message->sequence);
            ended_ = body.size() == 1 ? body[0] : 0;
            return;
        }
        const auto area = drawArea(body, *game_);
        if (!area) return channel_.drop("beeld dat niet past");
        show(*area);
        // A message lost between two pictures: ask for the whole picture again.
        const bool gap = message->sequence != channel_.lastFrom() + 1;
        channel_.took(message->sequence);
        if (gap) hello();
    }

    Backend& window_;
    Broker& broker_;
    Channel channel_;
    Keyboard keyboard_;
    Bytes me_;
    struct SentKey {
        double sequence;
        Bytes body;
        PitCycles at;
    };
    std::deque<SentKey> keysSent_;
    // One nonce for this run, in every hello and key: a welcome to another
    // is another window's of the same player.
    Bytes helloNonce_ = randomBytes(8);
    PlayersLine line_;
    // On the heap: 300 KB each.
    std::unique_ptr<Framebuffer> game_ = std::make_unique<Framebuffer>();
    std::unique_ptr<Framebuffer> shown_ = std::make_unique<Framebuffer>();
    PitCycles busyUntil_ = 0;       // the end of the tones handed to the window
    PitCycles nextAlive_ = 0;
    PitCycles lastHeard_ = 0;
    bool welcomed_ = false;
    // The inviting side is gone: the bottom row says so until a welcome.
    bool waiting_ = false;
    bool connectionGone_ = false;
    bool everWelcomed_ = false;
    int sentHellos_ = 0;
    PitCycles nextHello_ = 0;
    std::optional<int> ended_;
};

}  // namespace

int playFromAfar(Backend& window, Broker& broker, const GameSeal& seal, const Bytes& me) {
    const auto guest = std::make_unique<Guest>(window, broker, seal, me);
    return guest->play();
}

}  // namespace vexa::online
