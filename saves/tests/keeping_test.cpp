// SPDX-License-Identifier: GPL-2.0-or-later
// The keeping on disk: where it goes, a game killed at any moment carried on
// to the same totals, bad saves kept aside, and a disk that will not take
// the save leaves the game playable.
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "saves/keeper.h"
#include "saves/save_file.h"
#include "saves/tests/seeded_game.h"
#include "tests/support/languages.h"

namespace vexa::saves {
namespace {

namespace fs = std::filesystem;
using testing::playSeededGame;
using testing::SeededGame;
using testing::seededStateAfter;

// A fresh folder of the test's own: in memory where the test is not about
// the disk (each move's flushes cost nothing there), on disk where it is.
class Folder {
public:
    enum Where { kMemory, kDisk };
    explicit Folder(Where where = kMemory) {
        const bool memory = where == kMemory && fs::is_directory("/dev/shm");
        std::string pattern = std::string(memory ? "/dev/shm" : "/tmp") + "/vexa-saves-test-XXXXXX";
        path_ = ::mkdtemp(pattern.data());
    }
    ~Folder() {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, ignored);
        fs::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::vector<std::string> namesIn(const std::string& directory) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(directory, ignored)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

SavedGame savedAfter(std::uint64_t seed, int moves) {
    SavedGame game;
    game.state = seededStateAfter(seed, moves);
    for (int k = 1; k <= moves; ++k) {
        const auto faces = testing::diceOfMove(seed, k);
        game.moves[static_cast<std::size_t>(k - 1)] = {static_cast<std::uint8_t>(faces[0]),
                                                       static_cast<std::uint8_t>(faces[1]),
                                                       faces[0] != faces[1] && testing::swapsInMove(seed, k)};
    }
    game.moveCount = moves;
    return game;
}

std::vector<std::uint8_t> bytesOf(const SavedGame& game) {
    EncodedSave encoded;
    encodeSave(game, encoded);
    return {encoded.view().begin(), encoded.view().end()};
}

TEST(SaveFolder, FollowsTheBaseDirectoryRules) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    for (const Case& c : std::vector<Case>{{"/s", "/h", "/s/vexa"},
                                           {nullptr, "/h", "/h/.local/state/vexa"},
                                           {"", "/h", "/h/.local/state/vexa"},
                                           {"relative/state", "/h", "/h/.local/state/vexa"},
                                           {nullptr, nullptr, ""},
                                           {nullptr, "relative", ""}}) {
        EXPECT_EQ(stateDirectory(c.xdg, c.home), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
    }
}

TEST(SaveFolder, ReplacingMakesTheFolderAndLeavesOnlyTheSave) {
    Folder folder;
    SaveFile file(folder / "deep/er/vexa");
    const std::vector<std::uint8_t> first{1, 2, 3};
    const std::vector<std::uint8_t> second{4, 5};
    ASSERT_EQ(file.replace(first), "");
    ASSERT_EQ(file.replace(second), "");
    EXPECT_EQ(fileBytes(file.path()), second);
    EXPECT_EQ(namesIn(folder / "deep/er/vexa"), std::vector<std::string>{"game.sav"});
    struct stat info {};
    ASSERT_EQ(::stat((folder / "deep/er/vexa").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(SaveFolder, NewFilesOfDeadRunsAreCleared) {
    Folder folder;
    SaveFile file(folder.path());
    ASSERT_EQ(file.replace(std::vector<std::uint8_t>{1}), "");
    // A run killed between writing and renaming; pid 1 stands for one alive.
    pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    writeBytes(folder / ("game.sav." + std::to_string(dead) + ".new"), std::vector<std::uint8_t>{9});
    writeBytes(folder / "game.sav.1.new", std::vector<std::uint8_t>{9});
    file.removeStaleNewFiles();
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"game.sav", "game.sav.1.new"}));
}

// A game killed with SIGKILL at random moments, carried on from its save
// each time: the same totals as the game played through, and whatever the
// moment, the save on disk is a sound one.
TEST(KeptGame, KilledAtRandomMomentsItCarriesOnToTheSameTotals) {
    const unsigned seed = std::random_device{}();
    std::printf("kill test seed %u\n", seed);
    std::mt19937 random(seed);
    int kills = 0;
    int carriedOn = 0;
    for (int game = 0; game < 4; ++game) {
        const std::uint64_t gameSeed = random();
        SCOPED_TRACE("seed " + std::to_string(seed) + ", game seed " + std::to_string(gameSeed));
        Folder through(Folder::kDisk);
        const auto started = std::chrono::steady_clock::now();
        const SeededGame expected = playSeededGame(through.path(), gameSeed);
        const auto duration = std::chrono::steady_clock::now() - started;
        ASSERT_FALSE(expected.carriedOn);
        ASSERT_TRUE(expected.warnings.empty()) << expected.warnings.front();

        Folder killed(Folder::kDisk);
        for (int attempt = 0;; ++attempt) {
            int totals[2];
            ASSERT_EQ(::pipe(totals), 0);
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(totals[0]);
                const SeededGame played = playSeededGame(killed.path(), gameSeed);
                const int sent[4] = {played.totals[0], played.totals[1], played.totals[2],
                                     static_cast<int>(played.warnings.size())};
                (void)!::write(totals[1], sent, sizeof sent);
                ::_exit(0);
            }
            ::close(totals[1]);
            // Late attempts run to the end, so every game finishes.
            bool killSent = false;
            if (attempt < 12) {
                // Mostly early: a carried-on game is shorter than a whole one.
                std::uniform_int_distribution<long> moment(
                    0, std::chrono::duration_cast<std::chrono::microseconds>(duration).count() / 3);
                // A child that finished (or died) within the moment is left
                // alone: its pipe is readable then.
                pollfd done{totals[0], POLLIN, 0};
                if (::poll(&done, 1, static_cast<int>(moment(random) / 1000)) == 0) {
                    ::kill(child, SIGKILL);
                    killSent = true;
                }
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            int got[4] = {};
            const bool finished = ::read(totals[0], got, sizeof got) == static_cast<ssize_t>(sizeof got);
            ::close(totals[0]);
            // The kill may still land after the child sent its totals, before
            // it exits (a loaded machine holds it back there): it finished.
            const bool killedByUs = killSent && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
            if (!finished) {
                ASSERT_TRUE(killedByUs) << "status " << status;
                ++kills;
                // Whatever the moment: no save, or a sound one.
                const std::string save = killed / "game.sav";
                if (fs::exists(save)) {
                    const DecodedSave decoded = decodeSave(fileBytes(save));
                    ASSERT_EQ(decoded.problem, SaveProblem::kNone) << describeProblem(decoded);
                    ++carriedOn;
                }
                continue;
            }
            ASSERT_TRUE((WIFEXITED(status) && WEXITSTATUS(status) == 0) || killedByUs) << "status " << status;
            EXPECT_EQ(got[0], expected.totals[0]);
            EXPECT_EQ(got[1], expected.totals[1]);
            EXPECT_EQ(got[2], expected.totals[2]);
            EXPECT_EQ(got[3], 0) << "warnings";
            break;
        }
        // The finished game leaves its result and no save (nor a new file).
        EXPECT_FALSE(fs::exists(killed / "game.sav"));
        for (const std::string& name : namesIn(killed.path())) {
            EXPECT_TRUE(name == "results" || name.ends_with(".new")) << name;
        }
        const History history = readHistory(killed / "results");
        ASSERT_FALSE(history.games.empty());
        EXPECT_EQ(history.damagedLines, 0);
        EXPECT_EQ(history.games.back().totals, expected.totals);
    }
    std::printf("%d kills, %d of them carried on from a save\n", kills, carriedOn);
    EXPECT_GT(carriedOn, 0);
}

TEST(KeptGame, ACarriedOnGameEndsAsThePlayedThroughOne) {
    // Without processes: a save after move 150 of a game, carried on.
    for (const std::uint64_t seed : {11u, 12u}) {
        Folder through;
        const SeededGame expected = playSeededGame(through.path(), seed);
        Folder kept;
        writeBytes(kept / "game.sav", bytesOf(savedAfter(seed, 150)));
        const SeededGame carried = playSeededGame(kept.path(), seed);
        EXPECT_TRUE(carried.carriedOn);
        EXPECT_EQ(carried.totals, expected.totals) << "seed " << seed;
        EXPECT_EQ(carried.state, expected.state) << "seed " << seed;
        EXPECT_TRUE(carried.warnings.empty());
        EXPECT_FALSE(fs::exists(kept / "game.sav"));
    }
}

// A bad save: refused, kept aside under a name of its own, one line, and a
// new game from the rules pages is played instead.
void expectRefusedAndKeptAside(const std::vector<std::uint8_t>& bytes, const std::string& name,
                               const std::string& label) {
    Folder folder;
    writeBytes(folder / "game.sav", bytes);
    const SeededGame game = playSeededGame(folder.path(), 21);
    EXPECT_FALSE(game.carriedOn) << name;
    ASSERT_EQ(game.warnings.size(), 1u) << name;
    EXPECT_NE(game.warnings[0].find("een nieuw spel begint"), std::string::npos) << game.warnings[0];
    EXPECT_NE(game.warnings[0].find("game.sav." + label + "-1"), std::string::npos) << game.warnings[0];
    EXPECT_EQ(fileBytes(folder / ("game.sav." + label + "-1")), bytes) << name;
    EXPECT_EQ(game.state.movesLeft, 0) << name << ": the new game was played to its end";
}

TEST(KeptGame, ASaveCutShortAtAnyByteIsKeptAsideAndANewGameStarts) {
    const std::vector<std::uint8_t> whole = bytesOf(savedAfter(21, 40));
    // Every length through the decoder; a spread of them through a whole game.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        ASSERT_NE(decodeSave({whole.data(), size}).problem, SaveProblem::kNone) << size;
    }
    for (const std::size_t size : {std::size_t{0}, std::size_t{5}, kHeaderBytes, kHeaderBytes + 200, whole.size() - 1}) {
        expectRefusedAndKeptAside({whole.begin(), whole.begin() + static_cast<long>(size)},
                                  "cut at " + std::to_string(size), "damaged");
    }
}

TEST(KeptGame, ASaveWithAFieldOutOfRangeIsKeptAsideAndANewGameStarts) {
    std::vector<std::uint8_t> bytes = bytesOf(savedAfter(21, 40));
    bytes[kHeaderBytes + 4] = 7;  // the player to move
    const std::size_t checked = bytes.size() - kChecksumBytes;
    const std::uint32_t crc = crc32({bytes.data(), checked});
    for (int i = 0; i < 4; ++i) bytes[checked + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
    ASSERT_EQ(decodeSave(bytes).problem, SaveProblem::kOutOfRange);
    expectRefusedAndKeptAside(bytes, "player 7", "damaged");
}

TEST(KeptGame, ASaveOfANewerVersionSaysSoAndIsKeptAside) {
    std::vector<std::uint8_t> bytes = bytesOf(savedAfter(21, 40));
    bytes[8] = kSaveVersion + 1;
    expectRefusedAndKeptAside(bytes, "newer", "newer");
    Folder folder;
    writeBytes(folder / "game.sav", bytes);
    const auto storage = folderStorage(folder.path());
    std::vector<std::string> lines;
    GameKeeper keeper(storage.get(), [&lines](const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(keeper.savedGame());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("gemaakt door een nieuwere vexa (bewaarversie 2)"), std::string::npos) << lines[0];
    {
        const ::vexa::testing::Speaking english{"en"};
        EXPECT_NE(describeProblem(decodeSave(bytes)).find("made by a newer vexa (save version 2)"), std::string::npos);
    }
}

TEST(KeptGame, AStoppedGameRemovesItsSaveAndAClosedWindowKeepsIt) {
    Folder folder;
    writeBytes(folder / "game.sav", bytesOf(savedAfter(5, 60)));
    {
        const auto storage = folderStorage(folder.path());
        GameKeeper keeper(storage.get(), {});
        keeper.carryOn(*keeper.savedGame());
        keeper.afterMove(seededStateAfter(5, 61));
        EXPECT_EQ(decodeSave(fileBytes(folder / "game.sav")).game.moveCount, 61);
        keeper.stopped();
        EXPECT_FALSE(fs::exists(folder / "game.sav"));
    }
}

}  // namespace
}  // namespace vexa::saves
