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

#include "online/secret.h"

namespace vexa::online {

struct Incoming {
    // A message, or (empty) the connection came back after a loss.
    Bytes data;
    bool reconnected = false;
};

class Broker {
public:
    // Connects to `url` (nats://HOST:PORT) and hears `heard`. Throws
    // std::runtime_error with libnats's reason when it cannot.
    Broker(const std::string& url, const std::string& heard, std::function<void()> wake);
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
    struct Nats;
    std::unique_ptr<Nats> nats_;
    std::function<void()> wake_;
    std::mutex mutex_;
    std::deque<Incoming> incoming_;
};

}  // namespace vexa::online
