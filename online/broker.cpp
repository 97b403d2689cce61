// SPDX-License-Identifier: GPL-2.0-or-later
#include "online/broker.h"

#include <nats/nats.h>

#include <stdexcept>
#include <utility>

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

std::runtime_error failure(const std::string& what, natsStatus status) {
    return std::runtime_error(what + ": " + natsStatus_GetText(status));
}

}  // namespace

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

Broker::Broker(const std::string& url, const std::string& heard, std::function<void()> wake)
    : nats_(std::make_unique<Nats>()), wake_(std::move(wake)) {
    natsStatus status = natsOptions_Create(&nats_->options);
    if (status == NATS_OK) status = natsOptions_SetURL(nats_->options, url.c_str());
    // The broker's user for this side (broker-rules.conf): the inviting side
    // hears keys (.g) and may send only pictures, the other the other way round.
    const char* user = heard.ends_with(".g") ? "vexa-host" : "vexa-guest";
    if (status == NATS_OK) status = natsOptions_SetUserInfo(nats_->options, user, "vexa");
    if (status == NATS_OK) status = natsOptions_SetName(nats_->options, "vexa-desktop");
    if (status == NATS_OK) status = natsOptions_SetMaxReconnect(nats_->options, -1);
    if (status == NATS_OK) status = natsOptions_SetReconnectWait(nats_->options, 1000);
    if (status == NATS_OK) status = natsOptions_SetReconnectBufSize(nats_->options, kLargestFlood);
    if (status == NATS_OK) status = natsOptions_SetReconnectedCB(nats_->options, onReconnected, this);
    if (status != NATS_OK) throw failure("cannot set up the broker's connection", status);
    status = natsConnection_Connect(&nats_->connection, nats_->options);
    if (status != NATS_OK) throw failure("cannot reach the broker at " + url, status);
    status = natsConnection_Subscribe(&nats_->subscription, nats_->connection, heard.c_str(), onMessage, this);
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
