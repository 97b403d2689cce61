// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop's connection to a real broker (nats-server on the loopback
// configuration): a broker busy for a few seconds as it connects is waited
// for, as the page waits for it, not given up on.
#include "online/broker.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "online/secret.h"

// Starts a real nats-server as a child process, learns its port from its log, and connects to it
// while it is stopped. The constructor of the broker class spawns the server and reads its stderr
// through a pipe until it is ready or time runs out; the test then freezes the process by its pid,
// and a second thread wakes it while the connection is being made.
extern char** environ;

namespace vexa::online {
namespace {

// nats-server on random ports; its client port once it is ready.
class LoopbackBroker {
public:
    LoopbackBroker() {
        int err[2];
        // Close-on-exec keeps the pipe's own descriptors out of the server; the copy made on
        // descriptor 2 stays open there.
        if (::pipe2(err, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        std::vector<std::string> env{"VEXA_BROKER_PORT=-1"};
        for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
        // These pointers lead into the strings of env, so they are taken only once env has stopped
        // growing.
        std::vector<char*> envp;
        for (std::string& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string conf = VEXA_BROKER_CONF;
        char program[] = "nats-server";
        char c[] = "-c";
        char p[] = "-p";
        char random[] = "-1";
        char* argv[] = {program, c, conf.data(), p, random, nullptr};
        if (posix_spawnp(&pid_, program, &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(err[1]);
        std::string log;
        const std::regex listening("Listening for client connections on 127\\.0\\.0\\.1:([0-9]+)");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline && log.find("Server is ready") == std::string::npos) {
            pollfd fd{err[0], POLLIN, 0};
            // Waking every 100 ms lets the loop see its deadline even when the server writes
            // nothing.
            if (::poll(&fd, 1, 100) <= 0) continue;
            char chunk[4096];
            const ssize_t n = ::read(err[0], chunk, sizeof chunk);
            // With this process's write end closed above, a server that exits early gives end of
            // file here instead of a 30-second wait.
            if (n <= 0) break;
            log.append(chunk, static_cast<std::size_t>(n));
        }
        ::close(err[0]);
        std::smatch found;
        if (log.find("Server is ready") != std::string::npos && std::regex_search(log, found, listening)) {
            port_ = std::stoi(found[1]);
        }
        log_ = log;
    }
    // A stopped process acts on SIGTERM only once continued, so SIGCONT goes first; otherwise
    // waitpid could block for good. The pid check matters too, as kill with -1 signals every
    // process it may.
    ~LoopbackBroker() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGCONT);
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    pid_t pid() const { return pid_; }
    std::optional<int> port() const { return port_; }
    const std::string& log() const { return log_; }

private:
    pid_t pid_ = -1;
    std::optional<int> port_;
    std::string log_;
};

TEST(BrokerTest, ABrokerBusyForSecondsAsTheDesktopConnectsIsWaitedFor) {
    LoopbackBroker broker;
    ASSERT_TRUE(broker.port()) << "the broker did not start: " << broker.log();
    const GameSeal game(newSecret());
    // Stopped for three seconds as the connection begins (libnats on its
    // own gives up after two).
    ::kill(broker.pid(), SIGSTOP);
    // The constructor of the connection blocks this thread, so another has to wake the server.
    std::thread goOn([&broker] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        ::kill(broker.pid(), SIGCONT);
    });
    std::string failure;
    // An exception is kept as text so that the join below is still reached: destroying a joinable
    // thread ends the program.
    try {
        const Broker connection("nats://127.0.0.1:" + std::to_string(*broker.port()), game, 'g', [] {});
        EXPECT_TRUE(connection.connected());
    } catch (const std::exception& error) {
        failure = error.what();
    }
    goOn.join();
    EXPECT_EQ(failure, "");
}

}  // namespace
}  // namespace vexa::online
