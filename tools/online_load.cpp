// SPDX-License-Identifier: GPL-2.0-or-later
// Many games with someone far away at once through one broker, as the
// pages play them: each inviting side runs the real game (headless, the
// computer as player 1, the far one's keys as player 2) and sends every
// changed area as a sealed picture; each far side sends sealed keys as
// a moment after the pictures its last key brought have come, and times
// the first of them. The messages are the page's (online/online.js): the same
// subjects, users, seal and bodies. Prints games held, messages a second,
// key-to-picture percentiles and where their time went, CPU and memory of
// this process and of the broker. tools/online-load starts a broker and
// runs it.
//
// online_load --broker nats://127.0.0.1:PORT [--games N] [--seconds S]
//             [--warm-up S] [--pause-ms MS] [--side both|host|guest]
//             [--seed S] [--broker-pid PID] [--page-threads N] [--linger S]
//             [--stages FILE] [--check]
// The two sides may run in two processes (one --side each, the same
// --seed, --games and --stages): the game's secrets come from the seed.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "computer/computer_option.h"
#include "computer/computer_seat.h"
#include "computer/strategy.h"
#include "flow/finish.h"
#include "flow/program.h"
#include "online/broker.h"
#include "online/picture_runs.h"
#include "online/remote_seat.h"
#include "online/secret.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "seats/seats.h"

namespace {

using Clock = std::chrono::steady_clock;
using vexa::online::Bytes;
using vexa::online::GameSeal;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

[[noreturn]] void fail(const std::string& what) {
    std::cerr << "online_load: " << what << '\n';
    std::exit(1);
}

// ---- What is counted.

struct Counts {
    std::atomic<std::uint64_t> bad{0};
    std::atomic<std::uint64_t> keys{0};
    std::atomic<std::uint64_t> late{0};   // no picture within a second of a key
    std::atomic<std::uint64_t> silent{0};  // keys the game took and drew nothing for before its next wait
    std::atomic<std::uint64_t> moves{0};
    std::atomic<std::uint64_t> games{0};  // whole games played to their end
};
Counts counts;
std::atomic<bool> measuring{false};
std::atomic<bool> stopping{false};
std::mutex samplesMutex;
// Key to picture, ms, while measuring: swaps (the dice redrawn) and
// confirms (the move drawn).
std::vector<float> swapSamples;
std::vector<float> confirmSamples;

// Where a key's time went, each stage stamped by the side that saw it:
// the steady clock is CLOCK_MONOTONIC, one clock for the two processes of
// a split run, which share these through a file mapped by both.
constexpr std::size_t kStages = 5;
constexpr std::array<const char*, kStages> kStageNames{
    "key sent, to the host reading it", "read, to the game taking it", "taken, to the game's picture",
    "the frame's pictures sealed", "written and sent on, to the far side reading it"};
std::vector<std::array<float, kStages>> stageSamples;

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// One game's last key as its host saw it. Written by the host before it
// counts the key in `taken` (release), read by the far side after it
// finds its own count there (acquire); the far side sends its next key
// only after reading, so a slot is never written while it is read.
struct StageSlot {
    std::uint64_t taken;  // keys the host has taken from the far side
    std::int64_t arrived;
    std::int64_t woke;
    std::int64_t made;
    std::int64_t sealed;
    std::uint64_t firstPicture;  // the sequence number, bits of the double, of the key's first picture
};
StageSlot* stageSlots = nullptr;

void mapStages(const std::string& path, int games) {
    const std::size_t size = sizeof(StageSlot) * static_cast<std::size_t>(games);
    if (path.empty()) {
        stageSlots = new StageSlot[static_cast<std::size_t>(games)]{};
        return;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
    if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) fail("cannot open " + path);
    void* at = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (at == MAP_FAILED) fail("cannot map " + path);
    stageSlots = static_cast<StageSlot*>(at);
}

struct Options {
    std::string broker;
    int games = 1000;
    double seconds = 20;
    double warmUp = 5;
    double pauseMs = 100;
    std::string side = "both";
    std::uint64_t seed = 1;
    long brokerPid = 0;
    // Threads the far sides share, each with its share of their sockets.
    int pageThreads = 4;
    double linger = 0;  // seconds on after the measuring, for the other side's process
    std::string stages;  // the file the two processes of a split run share their stamps in
    bool check = false;  // exit 1 unless every game was held and no message was bad
};

// ---- A page's connection to the broker.
//
// NATS's client protocol (INFO, CONNECT, SUB, PUB, MSG, PING and PONG) on
// one socket, which one thread reads and writes, as a page's one script
// does. A client library's own threads (one reading each connection and
// more handing its messages over, three wake-ups a message) would be the
// simulator's wait on a machine busy with other work, not a page's.

std::uint16_t portOf(const std::string& url) {
    const std::size_t colon = url.rfind(':');
    if (url.rfind("nats://127.0.0.1:", 0) != 0 || colon == std::string::npos) fail("the broker is nats://127.0.0.1:PORT");
    try {
        const int port = std::stoi(url.substr(colon + 1));
        if (port > 0 && port < 65536) return static_cast<std::uint16_t>(port);
    } catch (const std::logic_error&) {
    }
    fail("no port in " + url);
}

class Wire {
public:
    Wire() = default;
    Wire(const Wire&) = delete;
    Wire& operator=(const Wire&) = delete;
    ~Wire() {
        if (fd_ >= 0) ::close(fd_);
    }

    // Connected with `login`, hearing `heard`; waits until the broker has
    // taken both (its PONG to our PING).
    void open(const Options& options, const vexa::online::GameLogin& login, const std::string& name,
              const std::string& heard);
    int fd() const { return fd_; }

    // Queued: a page's script sends what one of its turns queued at once.
    void publish(const std::string& subject, const Bytes& data) {
        out_ += "PUB " + subject + ' ' + std::to_string(data.size()) + "\r\n";
        out_.append(reinterpret_cast<const char*>(data.data()), data.size());
        out_ += "\r\n";
        // Each connection counts its own, on a line no other thread writes.
        sent_.store(sent_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        sentBytes_.store(sentBytes_.load(std::memory_order_relaxed) + data.size(), std::memory_order_relaxed);
    }
    void flush();
    // What has come, each message's body to `take`, the broker's PINGs
    // answered. Never waits.
    template <class Take>
    void read(Take&& take);

    struct Traffic {
        std::uint64_t sent = 0;
        std::uint64_t received = 0;
        std::uint64_t sentBytes = 0;
        Traffic& operator+=(const Traffic& other) {
            sent += other.sent;
            received += other.received;
            sentBytes += other.sentBytes;
            return *this;
        }
    };
    Traffic traffic() const { return {sent_.load(), received_.load(), sentBytes_.load()}; }

private:
    // One line of the broker's, waiting for it (the handshake only).
    std::string lineWaited();

    int fd_ = -1;
    bool gone_ = false;
    std::string out_;
    std::string in_;
    std::atomic<std::uint64_t> sent_{0};
    std::atomic<std::uint64_t> received_{0};
    std::atomic<std::uint64_t> sentBytes_{0};
};

// The deployment's keys (VEXA_BROKER_KEYS, else the loopback ones), read once.
const vexa::online::ClientKeys& brokerKeys() {
    static const vexa::online::ClientKeys keys = vexa::online::clientKeys();
    return keys;
}

void Wire::open(const Options& options, const vexa::online::GameLogin& login, const std::string& name,
                const std::string& heard) {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(portOf(options.broker));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (int attempt = 0;; ++attempt) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) fail(std::string("no socket: ") + std::strerror(errno));
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0) break;
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        if (attempt == 20) fail("no connection to the broker at " + options.broker + ": " + std::strerror(error));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const int on = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const std::string info = lineWaited();
    if (info.rfind("INFO ", 0) != 0) fail("the broker did not say INFO");
    // The user's JWT, and the broker's nonce signed with the game's user
    // key: the proof that this side holds it.
    const std::size_t nonceAt = info.find("\"nonce\":\"");
    if (nonceAt == std::string::npos) fail("the broker asked for no signed nonce (not its configuration with keys?)");
    const std::size_t from = nonceAt + 9;
    const std::string nonce = info.substr(from, info.find('"', from) - from);
    const vexa::online::Bytes signature =
        login.user.sign({reinterpret_cast<const std::uint8_t*>(nonce.data()), nonce.size()});
    out_ = "CONNECT {\"verbose\":false,\"pedantic\":false,\"jwt\":\"" + login.jwt + "\",\"sig\":\"" +
           vexa::online::toBase64Url(signature) + "\",\"name\":\"" + name +
           "\",\"lang\":\"c++\",\"version\":\"1\",\"protocol\":1,\"echo\":false}\r\nSUB " + heard + " 1\r\nPING\r\n";
    flush();
    for (;;) {
        const std::string line = lineWaited();
        if (line == "PONG") break;
        if (line.rfind("-ERR", 0) == 0) fail("the broker refused " + name + ": " + line);
    }
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

std::string Wire::lineWaited() {
    for (;;) {
        if (const std::size_t end = in_.find("\r\n"); end != std::string::npos) {
            std::string line = in_.substr(0, end);
            in_.erase(0, end + 2);
            return line;
        }
        char chunk[4096];
        const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
        if (got <= 0) fail("the broker closed the connection");
        in_.append(chunk, static_cast<std::size_t>(got));
    }
}

void Wire::flush() {
    std::size_t done = 0;
    while (done < out_.size() && !gone_) {
        const ssize_t put = ::send(fd_, out_.data() + done, out_.size() - done, MSG_NOSIGNAL);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
        } else if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            pollfd wait{fd_, POLLOUT, 0};
            ::poll(&wait, 1, 1000);
        } else {
            gone_ = true;
        }
    }
    out_.clear();
}

template <class Take>
void Wire::read(Take&& take) {
    for (;;) {
        char chunk[65536];
        const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
        if (got > 0) {
            in_.append(chunk, static_cast<std::size_t>(got));
            if (static_cast<std::size_t>(got) == sizeof chunk) continue;
        } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            gone_ = true;
        }
        break;
    }
    std::size_t at = 0;
    bool ping = false;
    for (;;) {
        const std::size_t end = in_.find("\r\n", at);
        if (end == std::string::npos) break;
        const std::string_view line(in_.data() + at, end - at);
        if (line.starts_with("MSG ")) {
            // MSG <subject> <sid> [reply-to] <bytes>
            const std::size_t size = std::strtoul(in_.data() + at + line.rfind(' ') + 1, nullptr, 10);
            if (end + 2 + size + 2 > in_.size()) break;  // the rest is on its way
            received_.store(received_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
            take(std::span(reinterpret_cast<const std::uint8_t*>(in_.data() + end + 2), size));
            at = end + 2 + size + 2;
            continue;
        }
        if (line == "PING") ping = true;
        if (line.starts_with("-ERR")) {
            counts.bad++;
            std::cerr << "online_load: the broker said " << line << '\n';
        }
        at = end + 2;
    }
    in_.erase(0, at);
    if (ping) {
        out_ += "PONG\r\n";
        flush();
    }
}

double firstSequence() {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count()) *
           1000.0;
}

// ---- The inviting side: the real game, headless, its pictures sealed out.

struct Stop {};

class Host;

// The headless backend with each presented area sent to the far side.
class SendingBackend final : public vexa::Backend {
public:
    SendingBackend(vexa::HeadlessBackend& inner, Host& host) : inner_(inner), host_(host) {}
    void attach(vexa::Keyboard& keyboard) override { inner_.attach(keyboard); }
    vexa::PitCycles now() override { return inner_.now(); }
    vexa::PitCycles timeOfDayOrigin() override { return inner_.timeOfDayOrigin(); }
    void present(const vexa::Framebuffer& screen) override;
    vexa::PitCycles nextFrame() override { return inner_.nextFrame(); }
    void waitUntil(vexa::PitCycles deadline, const std::function<bool()>& wakeWhen) override {
        inner_.waitUntil(deadline, wakeWhen);
    }
    void playTones(std::span<const vexa::TonePart> parts) override { inner_.playTones(parts); }
    void silence() override { inner_.silence(); }
    void restoreDisplay() override { inner_.restoreDisplay(); }
    vexa::RandomSource& random() override { return inner_.random(); }

private:
    vexa::HeadlessBackend& inner_;
    Host& host_;
};

// One inviting side: its game and its connection on one thread of its own,
// as a desktop or a page runs them.
class Host {
public:
    Host(const Options& options, const GameSeal& game, int number)
        : options_(options), game_(game), login_(vexa::online::gameLogin(game, 'h', brokerKeys())), number_(number) {}

    const Wire& wire() const { return wire_; }
    void connect() { wire_.open(options_, login_, "load-host-" + std::to_string(number_), game_.subject('g')); }

    void run() {
        thread_ = std::thread([this] {
            try {
                while (!stopping) playOneGame();
            } catch (const Stop&) {
            }
        });
    }
    void join() {
        if (thread_.joinable()) thread_.join();
    }

    // From the game's present: the changed areas to the far side, one
    // write for the frame.
    void presented(const vexa::Framebuffer& screen) {
        screen_ = &screen;
        // Keys wait for the game's wait; a hello (or the broker's PING)
        // is looked for now and then, not at every frame.
        const std::int64_t made = nowNs();
        if (made - lastRead_ > 20'000'000) {
            lastRead_ = made;
            takeMessages();
            takeHellos();
        }
        if (!guest_) return;
        bool first = false;
        for (const vexa::PixelRect& area : screen.changedAreas()) {
            if (area.empty()) continue;
            send('p', vexa::online::encodeArea(screen, area));
            if (keyOpen_ && !first) {
                first = true;
                firstPicture_ = sequence_;
            }
        }
        if (first) {
            // The first picture after a key: its stamps for the far side,
            // there before the picture can be (it may be read as soon as
            // it is written).
            keyOpen_ = false;
            StageSlot& slot = stageSlots[number_];
            slot.arrived = keyArrived_;
            slot.woke = keyWoke_;
            slot.made = made;
            slot.sealed = nowNs();
            slot.firstPicture = std::bit_cast<std::uint64_t>(firstPicture_);
            std::atomic_ref(slot.taken).store(keysTaken_, std::memory_order_release);
        }
        wire_.flush();
    }

private:
    struct Incoming {
        char kind;
        Bytes body;
        std::int64_t arrived;
    };

    void takeMessages() {
        wire_.read([this](std::span<const std::uint8_t> data) {
            const std::int64_t arrived = nowNs();
            std::string why;
            auto opened = game_.open('g', data, why);
            if (!opened || (opened->kind != 'h' && opened->kind != 'k') || !(opened->sequence > lastFrom_)) {
                counts.bad++;
                return;
            }
            lastFrom_ = opened->sequence;
            inbox_.push_back({opened->kind, std::move(opened->body), arrived});
        });
    }

    void send(char kind, const Bytes& body) { wire_.publish(game_.subject('h'), game_.seal('h', kind, ++sequence_, body)); }

    // Hellos are answered with the whole picture; keys wait for the game.
    void takeHellos() {
        bool welcomed = false;
        for (auto it = inbox_.begin(); it != inbox_.end();) {
            if (it->kind != 'h') {
                ++it;
                continue;
            }
            const Bytes hello = std::move(it->body);
            it = inbox_.erase(it);
            if (hello.size() != 16 || screen_ == nullptr) continue;
            guest_ = Bytes(hello.begin(), hello.begin() + 8);
            guestNonce_.assign(hello.begin() + 8, hello.end());
            Bytes body(hello);
            const Bytes picture = vexa::online::encodeArea(*screen_, {0, 0, vexa::Framebuffer::kWidth, vexa::Framebuffer::kHeight});
            body.insert(body.end(), picture.begin(), picture.end());
            send('w', body);
            welcomed = true;
        }
        if (welcomed) wire_.flush();
    }

    // The game waits for a key: the far one's in his choice, else the
    // person here's (the rules pages, the end), who skips on at once.
    void idle(vexa::HeadlessBackend& backend, vexa::Keyboard& keyboard) {
        if (keyOpen_) {
            counts.silent++;
            keyOpen_ = false;
        }
        if (mover_ != 2) {
            backend.press(std::string(1, '\x1b'));
            return;
        }
        for (;;) {
            takeMessages();
            takeHellos();
            if (stopping) throw Stop{};
            if (inbox_.empty()) {
                // Woken by the broker's next message; now and then to see whether the run ends.
                pollfd wait{wire_.fd(), POLLIN, 0};
                ::poll(&wait, 1, 100);
                continue;
            }
            Incoming key = std::move(inbox_.front());
            inbox_.pop_front();
            // Every key counts, as the far side counts what it sent.
            ++keysTaken_;
            keyOpen_ = true;
            keyArrived_ = key.arrived;
            keyWoke_ = nowNs();
            // player 2, the guest who joined, the hello welcomed last, 1 or 2 bytes
            if (!guest_ || key.body.size() < 18 || key.body.size() > 19 || key.body[0] != 2 ||
                !std::equal(guest_->begin(), guest_->end(), key.body.begin() + 1) ||
                !std::equal(guestNonce_.begin(), guestNonce_.end(), key.body.begin() + 9)) {
                counts.bad++;
                continue;
            }
            const std::string bytes(key.body.begin() + 17, key.body.end());
            keyboard.press(bytes, 2);
            if (!keyboard.empty()) return;
        }
    }

    void playOneGame() {
        vexa::HeadlessBackend inner;
        inner.keepNoPicture();
        SendingBackend backend(inner, *this);
        vexa::Console console(backend);
        vexa::Seats seats(std::make_unique<vexa::computer::ComputerSeat>(
                              vexa::computer::makeComputer(vexa::ComputerLevel::kEasy), 0.0),
                          std::make_unique<vexa::online::RemoteSeat>());
        seats.attach(console.keyboard());
        inner.setOnIdle([&] { idle(inner, console.keyboard()); });
        vexa::GameState state{};
        mover_ = 0;
        // The game as runGame plays it, without the rules pages: who plays
        // online has read them, and they blink on the clock until a key.
        try {
            console.setGraphicsMode();
            vexa::startGame(console, state);
            const auto beforeChoice = [this, &seats](const vexa::GameState& visible) {
                seats.choiceBegins(visible);
                mover_ = visible.currentPlayer;
            };
            while (vexa::playTurn(console, state, beforeChoice)) {
                mover_ = 0;
                counts.moves++;
            }
            mover_ = 0;
            vexa::finishGame(console, state);
        } catch (const vexa::ProgramExit&) {
            counts.games++;
        }
        screen_ = nullptr;
    }

    const Options& options_;
    const GameSeal& game_;
    const vexa::online::GameLogin login_;
    int number_;
    Wire wire_;
    std::thread thread_;
    std::deque<Incoming> inbox_;
    double lastFrom_ = 0;
    double sequence_ = firstSequence();
    std::optional<Bytes> guest_;
    Bytes guestNonce_;
    const vexa::Framebuffer* screen_ = nullptr;
    int mover_ = 0;
    // The key last taken, until its first picture is out.
    std::uint64_t keysTaken_ = 0;
    bool keyOpen_ = false;
    std::int64_t keyArrived_ = 0;
    std::int64_t keyWoke_ = 0;
    double firstPicture_ = 0;
    std::int64_t lastRead_ = 0;
};

void SendingBackend::present(const vexa::Framebuffer& screen) {
    host_.presented(screen);
    inner_.present(screen);
}

// ---- The far sides: keys out, pictures in, timed.

class Pages;

class Guest {
public:
    Guest(const Options& options, const GameSeal& game, int number, std::uint64_t seed)
        : options_(options), game_(game), login_(vexa::online::gameLogin(game, 'g', brokerKeys())), number_(number),
          rng_(seed) {
        std::uniform_int_distribution<int> byte(0, 255);
        for (auto& b : me_) b = static_cast<std::uint8_t>(byte(rng_));
    }
    const Wire& wire() const { return wire_; }
    void connect() { wire_.open(options_, login_, "load-guest-" + std::to_string(number_), game_.subject('h')); }
    int fd() const { return wire_.fd(); }
    // On the thread of the pages it is one of, from here on.
    void start(Pages& pages);
    // A hello until welcomed, then the next key; called at the time asked.
    void due();
    void readable();
    bool held() const { return picturesAfterKeys_.load() > 0; }
    void startCounting() { picturesAfterKeys_ = 0; }

private:
    void picture(std::span<const std::uint8_t> data);
    void send(char kind, const Bytes& body) {
        wire_.publish(game_.subject('g'), game_.seal('g', kind, ++sequence_, body));
        wire_.flush();
    }
    void stepAt(Clock::time_point when);

    const Options& options_;
    const GameSeal& game_;
    const vexa::online::GameLogin login_;
    int number_;
    Pages* pages_ = nullptr;
    std::mt19937_64 rng_;
    std::array<std::uint8_t, 8> me_{};
    std::array<std::uint8_t, 8> nonce_{};
    Wire wire_;
    bool welcomed_ = false;
    bool waitingForPicture_ = false;
    Clock::time_point keySentAt_{};
    std::int64_t keySentNs_ = 0;
    std::uint64_t keysSent_ = 0;
    char lastKey_ = 0;
    // The next step's time. A picture moves it later without a word to
    // the pages, which find it when the guest comes up; only a sooner one
    // is asked for again (no time is asked for more than once or twice).
    Clock::time_point nextAt_{};
    Clock::time_point soonestAsked_ = Clock::time_point::max();
    double lastFrom_ = 0;
    double sequence_ = firstSequence();
    std::atomic<std::uint64_t> picturesAfterKeys_{0};
};

// Many far sides on one thread, as many pages in one browser: it waits
// for the first of their sockets to bring something or of their next
// steps to come, and does it.
class Pages {
public:
    Pages() : epoll_(::epoll_create1(EPOLL_CLOEXEC)) {
        if (epoll_ < 0) fail(std::string("no epoll: ") + std::strerror(errno));
    }
    Pages(const Pages&) = delete;
    Pages& operator=(const Pages&) = delete;
    ~Pages() { ::close(epoll_); }

    void add(Guest& guest) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.ptr = &guest;
        if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, guest.fd(), &event) != 0) fail(std::string("epoll: ") + std::strerror(errno));
        guest.start(*this);
    }
    void at(Clock::time_point when, Guest* guest) { steps_.push({when, guest}); }
    void run() {
        thread_ = std::thread([this] {
            std::array<epoll_event, 256> events{};
            while (!stopping) {
                const Clock::time_point now = Clock::now();
                while (!steps_.empty() && steps_.top().when <= now) {
                    Guest* guest = steps_.top().guest;
                    steps_.pop();
                    guest->due();
                }
                // Up to the next step (a millisecond later at most: epoll counts in them).
                int wait = 100;
                if (!steps_.empty()) {
                    const auto until = std::chrono::ceil<std::chrono::milliseconds>(steps_.top().when - Clock::now());
                    wait = static_cast<int>(std::clamp<long long>(until.count(), 0, 100));
                }
                const int ready = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), wait);
                for (int i = 0; i < ready; ++i) static_cast<Guest*>(events[static_cast<std::size_t>(i)].data.ptr)->readable();
            }
        });
    }
    void join() {
        if (thread_.joinable()) thread_.join();
    }

private:
    struct Step {
        Clock::time_point when;
        Guest* guest;
        bool operator<(const Step& other) const { return when > other.when; }
    };
    int epoll_;
    std::priority_queue<Step> steps_;
    std::thread thread_;
};

void Guest::start(Pages& pages) {
    pages_ = &pages;
    stepAt(Clock::now());
}

void Guest::stepAt(Clock::time_point when) {
    nextAt_ = when;
    if (when >= soonestAsked_) return;
    soonestAsked_ = when;
    pages_->at(when, this);
}

void Guest::due() {
    soonestAsked_ = Clock::time_point::max();
    if (nextAt_ > Clock::now()) {
        stepAt(nextAt_);
        return;
    }
    if (!welcomed_) {
        std::uniform_int_distribution<int> byte(0, 255);
        for (auto& b : nonce_) b = static_cast<std::uint8_t>(byte(rng_));
        Bytes body(me_.begin(), me_.end());
        body.insert(body.end(), nonce_.begin(), nonce_.end());
        send('h', body);
        stepAt(Clock::now() + std::chrono::seconds(2));
        return;
    }
    if (waitingForPicture_) {
        // No picture a second after the key: counted, and the next key.
        counts.late++;
    }
    // Swap, swap again or confirm, as a player plays: x x Tab.
    const char key = (keysSent_ % 3 == 2) ? '\t' : 'x';
    ++keysSent_;
    Bytes body{2};
    body.insert(body.end(), me_.begin(), me_.end());
    body.insert(body.end(), nonce_.begin(), nonce_.end());
    body.push_back(static_cast<std::uint8_t>(key));
    keySentAt_ = Clock::now();
    keySentNs_ = nowNs();
    lastKey_ = key;
    waitingForPicture_ = true;
    send('k', body);
    counts.keys++;
    stepAt(Clock::now() + std::chrono::seconds(1));
}

void Guest::readable() {
    wire_.read([this](std::span<const std::uint8_t> data) { picture(data); });
}

void Guest::picture(std::span<const std::uint8_t> data) {
    const Clock::time_point now = Clock::now();
    std::string why;
    auto opened = game_.open('h', data, why);
    if (!opened || !(opened->sequence > lastFrom_)) {
        counts.bad++;
        return;
    }
    lastFrom_ = opened->sequence;
    if (opened->kind == 'w') {
        if (opened->body.size() < 16 || !std::equal(me_.begin(), me_.end(), opened->body.begin()) ||
            !std::equal(nonce_.begin(), nonce_.end(), opened->body.begin() + 8)) {
            return;
        }
        if (!welcomed_) {
            welcomed_ = true;
            stepAt(now);
        }
        return;
    }
    if (opened->kind != 'p' || !welcomed_) return;
    // A picture the host made before it took the key (it was on its way
    // as the key went out) is not the key's.
    StageSlot& slot = stageSlots[number_];
    const bool forTheKey = std::atomic_ref(slot.taken).load(std::memory_order_acquire) == keysSent_ &&
                           opened->sequence >= std::bit_cast<double>(slot.firstPicture);
    if (waitingForPicture_ && forTheKey) {
        waitingForPicture_ = false;
        const double ms = std::chrono::duration<double, std::milli>(now - keySentAt_).count();
        picturesAfterKeys_++;
        if (measuring) {
            const std::int64_t received = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count();
            const std::array<std::int64_t, kStages + 1> at{keySentNs_, slot.arrived, slot.woke, slot.made, slot.sealed, received};
            std::array<float, kStages> stages{};
            for (std::size_t i = 0; i < kStages; ++i) stages[i] = static_cast<float>(static_cast<double>(at[i + 1] - at[i]) / 1e6);
            std::lock_guard samplesLock(samplesMutex);
            (lastKey_ == '\t' ? confirmSamples : swapSamples).push_back(static_cast<float>(ms));
            stageSamples.push_back(stages);
        }
    }
    // Those of an earlier key, still coming, leave the wait for this one's
    // as it was (a second at most).
    if (waitingForPicture_) return;
    // The player presses his next key a moment after the picture has
    // settled (the last of a move's pictures: a roll is many).
    std::uniform_real_distribution<double> pause(0.5 * options_.pauseMs, 1.5 * options_.pauseMs);
    stepAt(now + std::chrono::microseconds(static_cast<long long>(1000.0 * pause(rng_))));
}

// ---- CPU and memory, from /proc.

struct Usage {
    double cpuSeconds = 0;
    double waitedSeconds = 0;  // ready to run, waiting for a core: all threads together
    long rssKb = 0;
    long peakKb = 0;
};

Usage usageOf(long pid) {
    Usage usage;
    const std::string base = pid == 0 ? "/proc/self" : "/proc/" + std::to_string(pid);
    std::ifstream stat(base + "/stat");
    std::string line;
    if (std::getline(stat, line)) {
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        std::string field;
        unsigned long long utime = 0;
        unsigned long long stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14) utime = std::stoull(field);
            if (i == 15) stime = std::stoull(field);
        }
        usage.cpuSeconds = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(base + "/task", error)) {
        std::ifstream times(task.path() / "schedstat");
        unsigned long long ran = 0;
        unsigned long long waited = 0;
        if (times >> ran >> waited) usage.waitedSeconds += static_cast<double>(waited) / 1e9;
    }
    std::ifstream status(base + "/status");
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) usage.rssKb = std::atol(line.c_str() + 6);
        if (line.rfind("VmHWM:", 0) == 0) usage.peakKb = std::atol(line.c_str() + 6);
    }
    return usage;
}

std::string loadAverage() {
    std::ifstream file("/proc/loadavg");
    double one = 0;
    file >> one;
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", one);
    return text;
}

double percentile(std::vector<float>& sorted, double p) {
    if (sorted.empty()) return 0;
    const auto at = static_cast<std::size_t>(p / 100.0 * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(at, sorted.size() - 1)];
}

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) fail(arg + " needs a value");
            return argv[++i];
        };
        try {
            if (arg == "--broker") options.broker = value();
            else if (arg == "--games") options.games = std::stoi(value());
            else if (arg == "--seconds") options.seconds = std::stod(value());
            else if (arg == "--warm-up") options.warmUp = std::stod(value());
            else if (arg == "--pause-ms") options.pauseMs = std::stod(value());
            else if (arg == "--side") options.side = value();
            else if (arg == "--seed") options.seed = std::stoull(value());
            else if (arg == "--broker-pid") options.brokerPid = std::stol(value());
            else if (arg == "--page-threads") options.pageThreads = std::stoi(value());
            else if (arg == "--check") options.check = true;
            else if (arg == "--linger") options.linger = std::stod(value());
            else if (arg == "--stages") options.stages = value();
            else fail("unknown option " + arg);
        } catch (const std::logic_error&) {
            fail("not a number after " + arg);
        }
    }
    if (options.broker.empty()) fail("--broker nats://HOST:PORT is needed");
    if (options.games < 1 || options.seconds <= 0 || options.warmUp < 0) fail("--games and --seconds must be above 0");
    if (options.pageThreads < 1) fail("--page-threads must be above 0");
    if (options.side != "both" && options.side != "host" && options.side != "guest") fail("--side is both, host or guest");
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    const bool hosts = options.side != "guest";
    const bool guests = options.side != "host";
    // Enough descriptors for every connection.
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    mapStages(options.stages, options.games);

    // The games' secrets from the seed: two processes (--side) find the same games.
    std::mt19937_64 secrets(options.seed);
    std::vector<GameSeal> keys;
    keys.reserve(static_cast<std::size_t>(options.games));
    for (int i = 0; i < options.games; ++i) {
        vexa::online::Secret secret{};
        for (auto& b : secret) b = static_cast<std::uint8_t>(secrets());
        keys.emplace_back(secret);
    }
    const Clock::time_point start = Clock::now();
    std::vector<std::unique_ptr<Host>> hostList;
    std::vector<std::unique_ptr<Guest>> guestList;
    for (int i = 0; i < options.games; ++i) {
        if (hosts) hostList.push_back(std::make_unique<Host>(options, keys[static_cast<std::size_t>(i)], i));
        if (guests) {
            guestList.push_back(std::make_unique<Guest>(options, keys[static_cast<std::size_t>(i)], i,
                                                         options.seed * 1000003 + static_cast<std::uint64_t>(i)));
        }
    }
    // Connected a few at a time side by side, as players come.
    auto connectAll = [](auto& list) {
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> connecting;
        for (int t = 0; t < 8; ++t) {
            connecting.emplace_back([&] {
                for (std::size_t i = next++; i < list.size(); i = next++) list[i]->connect();
            });
        }
        for (auto& t : connecting) t.join();
    };
    connectAll(hostList);
    for (auto& host : hostList) host->run();
    connectAll(guestList);
    std::vector<std::unique_ptr<Pages>> pages;
    if (guests) {
        for (int t = 0; t < options.pageThreads; ++t) pages.push_back(std::make_unique<Pages>());
        for (std::size_t i = 0; i < guestList.size(); ++i) pages[i % pages.size()]->add(*guestList[i]);
        for (auto& some : pages) some->run();
    }
    std::cerr << "online_load: " << options.games << " games connected (" << options.side << ") in "
              << secondsSince(start) << " s; warming up " << options.warmUp << " s\n";

    std::this_thread::sleep_for(std::chrono::duration<double>(options.warmUp));
    for (auto& guest : guestList) guest->startCounting();
    const Usage selfBefore = usageOf(0);
    const Usage brokerBefore = options.brokerPid ? usageOf(options.brokerPid) : Usage{};
    auto traffic = [&] {
        Wire::Traffic all;
        for (const auto& host : hostList) all += host->wire().traffic();
        for (const auto& guest : guestList) all += guest->wire().traffic();
        return all;
    };
    const Wire::Traffic before = traffic();
    const std::uint64_t keysBefore = counts.keys, lateBefore = counts.late, movesBefore = counts.moves;
    const std::uint64_t silentBefore = counts.silent;
    const std::string loadBefore = loadAverage();
    const Clock::time_point windowStart = Clock::now();
    measuring = true;
    std::this_thread::sleep_for(std::chrono::duration<double>(options.seconds));
    measuring = false;
    const double window = secondsSince(windowStart);
    const Usage selfAfter = usageOf(0);
    const std::string loadAfter = loadAverage();
    const Usage brokerAfter = options.brokerPid ? usageOf(options.brokerPid) : Usage{};
    const Wire::Traffic after = traffic();
    const std::uint64_t silent = counts.silent - silentBefore;
    const std::uint64_t late = counts.late - lateBefore;
    const std::uint64_t sent = after.sent - before.sent, received = after.received - before.received;
    const std::uint64_t sentBytes = after.sentBytes - before.sentBytes;
    const auto held = static_cast<int>(std::count_if(guestList.begin(), guestList.end(), [](auto& g) { return g->held(); }));
    std::this_thread::sleep_for(std::chrono::duration<double>(options.linger));

    stopping = true;
    for (auto& some : pages) some->join();
    for (auto& host : hostList) host->join();
    pages.clear();
    guestList.clear();
    hostList.clear();

    std::vector<float> sorted;
    std::vector<float> swaps;
    std::vector<float> confirms;
    std::vector<std::array<float, kStages>> stagesTaken;
    {
        std::lock_guard lock(samplesMutex);
        swaps = swapSamples;
        confirms = confirmSamples;
        stagesTaken = stageSamples;
    }
    sorted = swaps;
    sorted.insert(sorted.end(), confirms.begin(), confirms.end());
    for (auto* list : {&sorted, &swaps, &confirms}) std::sort(list->begin(), list->end());
    std::printf("online-load: %d games (%s side), %.1f s measured after %.1f s warm-up, a key %.0f ms (on average) after the last picture\n",
                options.games, options.side.c_str(), window, options.warmUp, options.pauseMs);
    if (guests) {
        std::printf("games held: %d of %d (a picture came after a key while measured)\n", held, options.games);
        std::printf("keys: %.0f/s, %llu without a picture within 1 s\n",
                    static_cast<double>(counts.keys - keysBefore) / window,
                    static_cast<unsigned long long>(late));
        for (auto [name, list] : {std::pair{"key to picture", &sorted}, std::pair{"  swaps", &swaps},
                                  std::pair{"  confirms", &confirms}}) {
            std::printf("%s: %zu keys, p50 %.2f ms, p95 %.2f ms, p99 %.2f ms, max %.2f ms\n", name, list->size(),
                        percentile(*list, 50), percentile(*list, 95), percentile(*list, 99),
                        list->empty() ? 0.0 : static_cast<double>(list->back()));
        }
        std::printf("where the time went, p50 / p95 / p99 ms:\n");
        for (std::size_t stage = 0; stage < kStages; ++stage) {
            std::vector<float> list;
            list.reserve(stagesTaken.size());
            for (const auto& taken : stagesTaken) list.push_back(taken[stage]);
            std::sort(list.begin(), list.end());
            std::printf("  %s: %.2f / %.2f / %.2f\n", kStageNames[stage], percentile(list, 50), percentile(list, 95),
                        percentile(list, 99));
        }
    }
    if (hosts) {
        std::printf("moves: %.0f/s, whole games played %llu; keys the game took and drew nothing for: %llu\n",
                    static_cast<double>(counts.moves - movesBefore) / window,
                    static_cast<unsigned long long>(counts.games.load()),
                    static_cast<unsigned long long>(silent));
    }
    std::printf("messages: %.0f/s sent, %.0f/s received, %.2f MB/s sent; %llu bad\n", static_cast<double>(sent) / window,
                static_cast<double>(received) / window, static_cast<double>(sentBytes) / window / 1e6,
                static_cast<unsigned long long>(counts.bad.load()));
    // Waiting for a core, in threads: how many of them, on average, were
    // ready to run and could not.
    std::printf("this process (%s): CPU %.2f cores, waiting for one %.2f, memory %.0f MB (peak %.0f MB)\n",
                options.side.c_str(), (selfAfter.cpuSeconds - selfBefore.cpuSeconds) / window,
                (selfAfter.waitedSeconds - selfBefore.waitedSeconds) / window, static_cast<double>(selfAfter.rssKb) / 1024.0,
                static_cast<double>(selfAfter.peakKb) / 1024.0);
    if (options.brokerPid) {
        std::printf("broker: CPU %.2f cores, waiting for one %.2f, memory %.0f MB (peak %.0f MB)\n",
                    (brokerAfter.cpuSeconds - brokerBefore.cpuSeconds) / window,
                    (brokerAfter.waitedSeconds - brokerBefore.waitedSeconds) / window,
                    static_cast<double>(brokerAfter.rssKb) / 1024.0, static_cast<double>(brokerAfter.peakKb) / 1024.0);
    }
    std::printf("the machine's load average: %s at the start, %s at the end\n", loadBefore.c_str(), loadAfter.c_str());
    if (options.check && (counts.bad > 0 || (guests && (held < options.games || sorted.empty())))) {
        std::fprintf(stderr, "online_load: not every game was held, or a message was bad\n");
        return 1;
    }
    return 0;
}
