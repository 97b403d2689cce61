// SPDX-License-Identifier: GPL-2.0-or-later
// A full disk and a read-only state folder: the game is played to its end
// with one line that says the game is not being kept. Each runs in a child
// with a small file system of its own (a mount namespace), so the real file
// calls meet the real errors.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "saves/tests/seeded_game.h"

namespace vexa::saves {
namespace {

using testing::playSeededGame;

constexpr int kNoNamespace = 77;

bool writeFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0) return false;
    const bool done = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return done;
}

// A mount namespace of the child's own (as root, or as root of a user
// namespace of its own).
bool ownMountNamespace() {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (uid == 0) {
        if (::unshare(CLONE_NEWNS) != 0) return false;
    } else {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        writeFile("/proc/self/setgroups", "deny");
        if (!writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            return false;
        }
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

struct Outcome {
    int totals[3] = {};
    int movesLeft = -1;
    int warnings = 0;
    char firstWarning[400] = {};
};

enum class Fault { kFullDisk, kReadOnly };

// Plays game `seed` in a child whose state folder sits on a 64 KB file
// system that is full or read-only.
int playWith(Fault fault, std::uint64_t seed, Outcome& outcome) {
    char pattern[] = "/tmp/vexa-unwritable-XXXXXX";
    const std::string mountPoint = ::mkdtemp(pattern);
    int channel[2];
    if (::pipe(channel) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (!ownMountNamespace() || ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) {
            ::_exit(kNoNamespace);
        }
        const std::string folder = mountPoint + "/vexa";
        ::mkdir(folder.c_str(), 0700);
        if (fault == Fault::kFullDisk) {
            std::ofstream filler(mountPoint + "/filler", std::ios::binary);
            const std::string block(4096, 'x');
            while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
            }
        } else if (::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            ::_exit(kNoNamespace);
        }
        const testing::SeededGame game = playSeededGame(folder, seed);
        Outcome sent;
        for (int i = 0; i < 3; ++i) sent.totals[i] = game.totals[static_cast<std::size_t>(i)];
        sent.movesLeft = game.state.movesLeft;
        sent.warnings = static_cast<int>(game.warnings.size());
        if (!game.warnings.empty()) std::strncpy(sent.firstWarning, game.warnings[0].c_str(), sizeof sent.firstWarning - 1);
        (void)!::write(channel[1], &sent, sizeof sent);
        ::_exit(0);
    }
    ::close(channel[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    const bool got = ::read(channel[0], &outcome, sizeof outcome) == static_cast<ssize_t>(sizeof outcome);
    ::close(channel[0]);
    ::rmdir(mountPoint.c_str());
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNoNamespace) return kNoNamespace;
    return got && WIFEXITED(status) ? 0 : -1;
}

struct Case {
    const char* name;
    Fault fault;
    const char* says;
};

TEST(Unwritable, TheGameIsPlayedToItsEndWithOneWarning) {
    char pattern[] = "/tmp/vexa-written-XXXXXX";
    const std::string written = ::mkdtemp(pattern);
    const testing::SeededGame expected = playSeededGame(written, 31);
    std::filesystem::remove_all(written);
    for (const Case& c : {Case{"full disk", Fault::kFullDisk, "No space left on device"},
                          Case{"read-only folder", Fault::kReadOnly, "Read-only file system"}}) {
        Outcome outcome;
        const int result = playWith(c.fault, 31, outcome);
        if (result == kNoNamespace) GTEST_SKIP() << "no mount namespace here for " << c.name;
        ASSERT_EQ(result, 0) << c.name;
        EXPECT_EQ(outcome.movesLeft, 0) << c.name << ": played to the end";
        for (int i = 0; i < 3; ++i) EXPECT_EQ(outcome.totals[i], expected.totals[static_cast<std::size_t>(i)]) << c.name;
        EXPECT_EQ(outcome.warnings, 1) << c.name;
        EXPECT_NE(std::string(outcome.firstWarning).find("kan het spel niet bewaren"), std::string::npos)
            << outcome.firstWarning;
        EXPECT_NE(std::string(outcome.firstWarning).find(c.says), std::string::npos) << outcome.firstWarning;
        EXPECT_NE(std::string(outcome.firstWarning).find("verder zonder te bewaren"), std::string::npos)
            << outcome.firstWarning;
    }
}

}  // namespace
}  // namespace vexa::saves
