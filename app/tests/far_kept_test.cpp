// SPDX-License-Identifier: GPL-2.0-or-later
// The inviting desktop's kept game: its link beside its save, apart from the
// plain game's, and both gone once the game ends, however it ends.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/far_kept.h"
#include "saves/save_file.h"
#include "saves/save_format.h"

namespace vexa::app {
namespace {

namespace fs = std::filesystem;

// Runs a kept far game against a real temporary folder, made anew for each test and removed after
// it. KeptFarGame looks after the link holding the secret and hands out the storage that a
// GameKeeper saves its moves through, so a test calls keep first and then plays through the
// keeper. To see what survives, the tests build a second KeptFarGame on the same folder instead of
// asking the first. The calls to keep, forget and replace report success as an empty string, which
// the assertions compare against.
class FarKeptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so the pattern must be a writable string, and
        // afterwards it holds the name of the folder made.
        std::string pattern = (fs::temp_directory_path() / "vexa-far-kept-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        state_ = pattern;
    }
    void TearDown() override { fs::remove_all(state_); }

    // The keeper after `moves` moves of a game, as the inviting desktop keeps it.
    static void playMoves(saves::GameKeeper& keeper, int moves) {
        // Each step replays the whole list so far and hands the keeper the resulting state, so
        // five moves mean five afterMove calls. With k = 4 the pair is 5 and 1, as (4 + 2) % 6 + 1
        // wraps round.
        keeper.beginNew({});
        std::vector<saves::SavedMove> made;
        for (int k = 0; k < moves; ++k) {
            made.push_back({static_cast<std::uint8_t>(k % 6 + 1), static_cast<std::uint8_t>((k + 2) % 6 + 1), k % 2 == 0});
            keeper.afterMove(saves::replayMoves(made));
        }
    }
    std::string farFile(const char* name) const { return state_ + "/op-afstand/" + name; }

    std::string state_;
    std::vector<std::string> warnings_;
    saves::GameKeeper::Warn warn_ = [this](const std::string& line) { warnings_.push_back(line); };
};

TEST_F(FarKeptTest, TheLinkAndTheGameComeBackAfterARestartApartFromThePlainGame) {
    const online::Secret secret = online::newSecret();
    // A plain game of this player's, which the far game leaves alone.
    saves::SaveFile plain(state_);
    const std::vector<std::uint8_t> plainBytes{'p', 'l', 'a', 'i', 'n'};
    ASSERT_EQ(plain.replace(plainBytes), "");
    {
        // The inner block ends the first keeper and its kept game before anything is read back,
        // which stands for the restart.
        KeptFarGame kept(state_);
        EXPECT_FALSE(kept.secret()) << "nothing kept yet";
        ASSERT_EQ(kept.keep(secret), "");
        saves::GameKeeper keeper(kept.storage(), warn_);
        playMoves(keeper, 5);
    }
    struct stat link {};
    ASSERT_EQ(::stat(farFile("link").c_str(), &link), 0);
    // The mask drops the file type bits that stat puts in the same field.
    EXPECT_EQ(link.st_mode & 0777, 0600u) << "the secret is this user's alone";

    KeptFarGame again(state_);
    EXPECT_EQ(again.secret(), secret);
    saves::GameKeeper keeper(again.storage(), warn_);
    const std::optional<saves::SavedGame> saved = keeper.savedGame();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->moveCount, 5);
    EXPECT_EQ(plain.read().bytes, plainBytes);
    EXPECT_EQ(warnings_, std::vector<std::string>{});
}

TEST_F(FarKeptTest, AnEndedGameIsNeverRejoined) {
    struct Ending {
        const char* name;
        void (*end)(KeptFarGame&, saves::GameKeeper&);
        bool result;  // a line in the history
    };
    const Ending endings[] = {
        {"played out", [](KeptFarGame&, saves::GameKeeper& keeper) {
             // Sets the last state by hand with movesLeft at 1, which ends the game without
             // playing it all.
             GameState last = keeper.game().state;
             last.movesLeft = 1;
             keeper.afterMove(last);
         }, true},
        {"stopped", [](KeptFarGame&, saves::GameKeeper& keeper) { keeper.stopped(); }, false},
        {"given up for a new one (--new)", [](KeptFarGame& kept, saves::GameKeeper&) { EXPECT_EQ(kept.forget(), ""); }, false},
    };
    for (const Ending& ending : endings) {
        // Without this clearing, the results line of the played-out case would still be there when
        // the next two expect none.
        fs::remove_all(state_ + "/op-afstand");
        fs::remove(state_ + "/results");
        KeptFarGame kept(state_);
        ASSERT_EQ(kept.keep(online::newSecret()), "");
        saves::GameKeeper keeper(kept.storage(), warn_);
        playMoves(keeper, 3);
        ASSERT_TRUE(fs::exists(farFile("game.sav"))) << ending.name;
        ending.end(kept, keeper);
        EXPECT_FALSE(KeptFarGame(state_).secret()) << ending.name << ": the link is gone";
        EXPECT_FALSE(fs::exists(farFile("game.sav"))) << ending.name << ": the save is gone";
        EXPECT_EQ(fs::exists(state_ + "/results"), ending.result) << ending.name << ": the history is the state folder's";
    }
}

TEST_F(FarKeptTest, NoSecretFromALinkFileThatDoesNotHoldOne) {
    for (const char* text : {"", "kort", "AAAAAAAAAAAAAAAAAAAAAAAA", "AAAAAAAAAAAAAAAAAAAA!A"}) {
        fs::create_directories(state_ + "/op-afstand");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the next line reads it.
        std::ofstream(farFile("link")) << text << '\n';
        EXPECT_FALSE(KeptFarGame(state_).secret()) << '"' << text << '"';
    }
    KeptFarGame nowhere("");
    EXPECT_FALSE(nowhere.secret());
    EXPECT_EQ(nowhere.storage(), nullptr);
    EXPECT_NE(nowhere.keep(online::newSecret()), "") << "without a state folder nothing is kept";
}

}  // namespace
}  // namespace vexa::app
