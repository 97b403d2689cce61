// SPDX-License-Identifier: GPL-2.0-or-later
// One side's end of a game's two subjects: what it sends sealed as its
// own, in rising numbers; what the other side sent opened and checked
// (size, seal, kind, order), a bad message dropped and said on stderr.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include "online/broker.h"
#include "online/secret.h"
#include "words/words.h"
#include "platform/code_page_437.h"
#include "platform/pit_time.h"
#include "platform/sdl/stderr_lines.h"

namespace vexa::online {

// Each side says it is still here this often (the page's ALIVE_EVERY_MS).
inline constexpr PitCycles kAliveEvery = kPitHz;
// Nothing heard from the other side for this long: he is gone, and the
// screen says it waits for him (the page's GONE_AFTER_MS).
inline constexpr PitCycles kGoneAfter = kPitHz * 3;
// Where the page's words with someone far away stand in the catalogues.
inline constexpr std::string_view kFarAwayContext = "page: far away";

// The page's words for a desktop's picture, in the spoken language: in code
// page 437, an ellipsis as three dots and '?' for any other character the
// font has not.
inline std::string pageWordsOnScreen(std::string_view dutch, std::initializer_list<std::string_view> values = {}) {
    std::string text = translated(kFarAwayContext, dutch, values);
    for (std::size_t at = text.find("\u2026"); at != std::string::npos; at = text.find("\u2026", at)) {
        text.replace(at, std::string_view("\u2026").size(), "...");
    }
    return cp437FromUtf8(text, '?').value_or(std::string(dutch));
}

// What a screen says while the other side is gone, as the page says it.
inline std::string waitingFor(int player, bool connectionGone) {
    const std::string number = std::to_string(player);
    const std::string why{translated(kFarAwayContext, connectionGone ? "geen verbinding met de server" : "niets meer gehoord")};
    return pageWordsOnScreen("Wacht op speler {1} \u2026 ({2})", {number, why});
}
// Tones a message carries at most.
inline constexpr std::size_t kMostTones = 256;

inline void putDouble(Bytes& out, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (56 - 8 * i)));
}
inline double getDouble(std::span<const std::uint8_t> in, std::size_t at) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | in[at + i];
    return std::bit_cast<double>(bits);
}

// The order of what the other side sent, by the numbers of the messages
// taken. Keys keep an order of their own: one sent again after a lost
// connection (under its own number) may come after a later hello, and one
// taken already comes again, to be left quietly.
class MessageOrder {
public:
    enum Place { kNew, kAgain, kOld };
    MessageOrder() {
        // No number matches a NaN: no key counts as taken before one is.
        keysTaken_.fill(std::numeric_limits<double>::quiet_NaN());
    }
    Place of(char kind, double sequence) const {
        if (sequence > (kind == 'k' ? lastKey_ : last_)) return kNew;
        const bool again = kind == 'k' && std::find(keysTaken_.begin(), keysTaken_.end(), sequence) != keysTaken_.end();
        return again ? kAgain : kOld;
    }
    // The message numbered so was taken: anything not newer is old now.
    void took(double sequence) { last_ = sequence; }
    // The same for a key, in the keys' own order.
    void tookKey(double sequence) {
        lastKey_ = sequence;
        keysTaken_[keysTakenNext_++ % keysTaken_.size()] = sequence;
    }
    double last() const { return last_; }
    // The keys taken that a key sent again is known by (the page's KEYS_KEPT).
    static constexpr std::size_t kKeysKept = 64;

private:
    double last_ = 0;
    double lastKey_ = 0;
    std::array<double, kKeysKept> keysTaken_{};
    std::size_t keysTakenNext_ = 0;
};

class Channel {
public:
    // `mine` is 'h' for the inviting side, 'g' for the one who joined.
    Channel(Broker& broker, const GameSeal& seal, char mine)
        : broker_(broker), seal_(seal), mine_(mine), theirs_(mine == 'h' ? 'g' : 'h') {}

    // Gives the message's number.
    double send(char kind, const Bytes& body) { return sendAgain(kind, body, ++sequence_); }
    // A message sent before, again under its own number.
    double sendAgain(char kind, const Bytes& body, double sequence) {
        const Bytes sealed = seal_.seal(mine_, kind, sequence, body);
        broker_.publish(seal_.subject(mine_), sealed);
        ++sent_;
        sentBytes_ += sealed.size();
        return sequence;
    }
    // A sound message of one of `kinds` from the other side, newer than the
    // last one taken; none (said) otherwise.
    std::optional<Opened> open(const Bytes& data, std::string_view kinds) {
        std::string why;
        std::optional<Opened> message = seal_.open(theirs_, data, why);
        if (!message) {
            drop(why);
        } else if (kinds.find(message->kind) == std::string_view::npos) {
            drop(std::string("soort ") + message->kind);
            message.reset();
        } else if (const MessageOrder::Place place = order_.of(message->kind, message->sequence); place != MessageOrder::kNew) {
            if (place == MessageOrder::kOld) drop("volgorde");
            message.reset();
        }
        return message;
    }
    void took(double sequence) { order_.took(sequence); }
    void tookKey(double sequence) { order_.tookKey(sequence); }
    double lastFrom() const { return order_.last(); }
    void drop(const std::string& why) {
        writeErrorLine(translated("terminal: messages", "vexa op afstand: bericht genegeerd: {1}", {why}));
    }

    std::uint64_t sent() const { return sent_; }
    std::uint64_t sentBytes() const { return sentBytes_; }

private:
    Broker& broker_;
    const GameSeal& seal_;
    char mine_;
    char theirs_;
    // Microseconds since 1970 to begin with, as the page's: rising across
    // restarts, so an old message never passes for a new one.
    double sequence_ = static_cast<double>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch()).count());
    MessageOrder order_;
    std::uint64_t sent_ = 0;
    std::uint64_t sentBytes_ = 0;
};

}  // namespace vexa::online
