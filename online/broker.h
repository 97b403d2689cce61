// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop's connection to the NATS broker (libnats, over TCP): one
// subject heard, messages sent on another. What comes in waits in a queue
// that the program's own thread takes, woken by `wake`, which the program
// gives (its event wait's); libnats reconnects on its own.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "online/broker_keys.h"
#include "online/secret.h"

// libnats's, as nats.h has it.
typedef struct __natsOptions natsOptions;

namespace vexa::online {

// One side's login to a game's two subjects: the game's user key (from
// the secret) and the JWT that side's role key signs for it.
struct GameLogin {
    NKey user;
    std::string jwt;
};
// `side` is the side that sends: 'h' the inviting one, 'g' the other.
// Throws std::runtime_error when the deployment's keys are unusable.
GameLogin gameLogin(const GameSeal& game, char side, const ClientKeys& keys = clientKeys());
// Gives libnats `login`, which must outlive every connection made with `options`.
bool useLogin(natsOptions* options, const GameLogin& login);

struct Incoming {
    // A message, or (empty) the connection went, or came back after a loss.
    Bytes data;
    bool reconnected = false;
    bool disconnected = false;
    bool news() const { return reconnected || disconnected; }
};

class Broker {
public:
    // Connects to `url` (nats://HOST:PORT, or a cluster's nodes with commas
    // between) as one side of `game` and hears the other side's subject
    // ('g': the inviting side hears keys). Throws
    // std::runtime_error with libnats's reason when it cannot.
    Broker(const std::string& url, const GameSeal& game, char heard, std::function<void()> wake);
    ~Broker();
    Broker(const Broker&) = delete;
    Broker& operator=(const Broker&) = delete;

    // Sends, without waiting; lost (and said by libnats) while disconnected.
    void publish(const std::string& subject, const Bytes& data);
    bool hasIncoming();
    std::deque<Incoming> takeIncoming();
    bool connected() const;

    // libnats's callbacks.
    void arrived(Incoming incoming);

private:
    GameLogin login_;
    struct Nats;
    std::unique_ptr<Nats> nats_;
    std::function<void()> wake_;
    std::mutex mutex_;
    std::deque<Incoming> incoming_;
};

}  // namespace vexa::online
