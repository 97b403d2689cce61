// SPDX-License-Identifier: GPL-2.0-or-later
#include "online/broker.h"

#include <nats/nats.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vexa::online {

namespace {

// What a page may queue at most before the broker hears it: more than a
// whole picture, as the page's.
constexpr int kLargestFlood = 1 << 20;

void onMessage(natsConnection*, natsSubscription*, natsMsg* message, void* closure) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(natsMsg_GetData(message));
    Incoming incoming;
    incoming.data.assign(data, data + natsMsg_GetDataLength(message));
    natsMsg_Destroy(message);
    static_cast<Broker*>(closure)->arrived(std::move(incoming));
}

void onReconnected(natsConnection*, void* closure) {
    Incoming incoming;
    incoming.reconnected = true;
    static_cast<Broker*>(closure)->arrived(std::move(incoming));
}

natsStatus giveJwt(char** jwt, char** /*why*/, void* closure) {
    *jwt = strdup(static_cast<const GameLogin*>(closure)->jwt.c_str());
    return *jwt != nullptr ? NATS_OK : NATS_NO_MEMORY;
}

// The broker's proof that this side holds the game's user key.
natsStatus signNonce(char** /*why*/, unsigned char** signature, int* length, const char* nonce, void* closure) {
    const Bytes signed_ = static_cast<const GameLogin*>(closure)->user.sign(
        {reinterpret_cast<const std::uint8_t*>(nonce), std::strlen(nonce)});
    *signature = static_cast<unsigned char*>(std::malloc(signed_.size()));
    if (*signature == nullptr) return NATS_NO_MEMORY;
    std::memcpy(*signature, signed_.data(), signed_.size());
    *length = static_cast<int>(signed_.size());
    return NATS_OK;
}

std::runtime_error failure(const std::string& what, natsStatus status) {
    return std::runtime_error(what + ": " + natsStatus_GetText(status));
}

void onDisconnected(natsConnection*, void* closure) {
    Incoming incoming;
    incoming.disconnected = true;
    static_cast<Broker*>(closure)->arrived(std::move(incoming));
}

}  // namespace

GameLogin gameLogin(const GameSeal& game, char side, const ClientKeys& keys) {
    NKey user = NKey::fromRaw(KeyKind::User, game.userSeed());
    std::string jwt = userJwt(keys, side, user);
    return {std::move(user), std::move(jwt)};
}

bool useLogin(natsOptions* options, const GameLogin& login) {
    auto* closure = const_cast<GameLogin*>(&login);
    return natsOptions_SetUserCredentialsCallbacks(options, giveJwt, closure, signNonce, closure) == NATS_OK;
}

struct Broker::Nats {
    natsOptions* options = nullptr;
    natsConnection* connection = nullptr;
    natsSubscription* subscription = nullptr;
    ~Nats() {
        if (subscription != nullptr) natsSubscription_Destroy(subscription);
        if (connection != nullptr) {
            natsConnection_Close(connection);
            natsConnection_Destroy(connection);
        }
        if (options != nullptr) natsOptions_Destroy(options);
        // libnats's own threads and memory, which it keeps for the process.
        nats_CloseAndWait(2000);
    }
};

Broker::Broker(const std::string& url, const GameSeal& game, char heard, std::function<void()> wake)
    : login_(gameLogin(game, heard == 'g' ? 'h' : 'g')), nats_(std::make_unique<Nats>()), wake_(std::move(wake)) {
    natsStatus status = natsOptions_Create(&nats_->options);
    // The nodes of a cluster with commas between: it goes to another when the one it has goes.
    std::vector<std::string> servers;
    for (std::size_t from = 0; from <= url.size();) {
        const std::size_t comma = std::min(url.find(',', from), url.size());
        if (comma > from) servers.push_back(url.substr(from, comma - from));
        from = comma + 1;
    }
    std::vector<const char*> names;
    for (const std::string& server : servers) names.push_back(server.c_str());
    if (status == NATS_OK) status = natsOptions_SetServers(nats_->options, names.data(), static_cast<int>(names.size()));
    // This side's user of the game: the broker lets the inviting side send
    // only pictures (.h) and hear only keys (.g), the other the other way round.
    if (status == NATS_OK && !useLogin(nats_->options, login_)) status = NATS_ERR;
    if (status == NATS_OK) status = natsOptions_SetName(nats_->options, "vexa-desktop");
    // As long as the page waits for its first connection (nats.ws's 20 s),
    // not libnats's 2 s, which a busy broker or a slow line can take.
    if (status == NATS_OK) status = natsOptions_SetTimeout(nats_->options, 20000);
    if (status == NATS_OK) status = natsOptions_SetMaxReconnect(nats_->options, -1);
    if (status == NATS_OK) status = natsOptions_SetReconnectWait(nats_->options, 1000);
    if (status == NATS_OK) status = natsOptions_SetReconnectBufSize(nats_->options, kLargestFlood);
    if (status == NATS_OK) status = natsOptions_SetReconnectedCB(nats_->options, onReconnected, this);
    if (status == NATS_OK) status = natsOptions_SetDisconnectedCB(nats_->options, onDisconnected, this);
    if (status != NATS_OK) throw failure("cannot set up the broker's connection", status);
    status = natsConnection_Connect(&nats_->connection, nats_->options);
    if (status != NATS_OK) throw failure("cannot reach the broker at " + url, status);
    const std::string subject = game.subject(heard);
    status = natsConnection_Subscribe(&nats_->subscription, nats_->connection, subject.c_str(), onMessage, this);
    // A side that floods is cut short here rather than held in memory.
    if (status == NATS_OK) status = natsSubscription_SetPendingLimits(nats_->subscription, 2000, 16 << 20);
    if (status == NATS_OK) status = natsConnection_FlushTimeout(nats_->connection, 5000);
    if (status != NATS_OK) throw failure("the broker at " + url + " refused the game", status);
}

Broker::~Broker() { nats_.reset(); }

void Broker::publish(const std::string& subject, const Bytes& data) {
    natsConnection_Publish(nats_->connection, subject.c_str(), data.data(), static_cast<int>(data.size()));
}

bool Broker::hasIncoming() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return !incoming_.empty();
}

std::deque<Incoming> Broker::takeIncoming() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(incoming_, {});
}

bool Broker::connected() const { return natsConnection_Status(nats_->connection) == NATS_CONN_STATUS_CONNECTED; }

void Broker::arrived(Incoming incoming) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        incoming_.push_back(std::move(incoming));
    }
    if (wake_) wake_();
}

}  // namespace vexa::online
