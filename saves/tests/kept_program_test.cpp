// SPDX-License-Identifier: GPL-2.0-or-later
// The program with its keeping: J carries the saved game on against the
// computer it was saved with, N starts the asked-for game from the rules
// pages, --new asks nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "computer/play.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "saves/kept_program.h"
#include "saves/save_file.h"
#include "saves/tests/seeded_game.h"
#include "tests/support/screen_text.h"

namespace vexa::saves {
namespace {

struct Case {
    const char* name;
    bool offer;
    const char* answer;  // to the question, when it is asked
    SavedSeats expectedSeats;
    bool rulesPages;
};

TEST(KeptProgram, CarriesOnWithTheSavedSeatsOrStartsTheAskedGame) {
    const SavedSeats savedSeats{2, 0};  // the computer as player 2, makkelijk
    const SavedSeats asked{0, 2};       // this run's options: two people
    for (const Case& c : {Case{"J", true, "j", savedSeats, false}, Case{"N", true, "n", asked, true},
                          Case{"--new", false, nullptr, asked, true}}) {
        SCOPED_TRACE(c.name);
        char pattern[] = "/tmp/vexa-kept-program-XXXXXX";
        const std::string folder = ::mkdtemp(pattern);
        SavedGame game;
        game.seats = savedSeats;
        game.state = testing::seededStateAfter(8, 200);
        for (int k = 1; k <= 200; ++k) {
            const auto faces = testing::diceOfMove(8, k);
            game.moves[static_cast<std::size_t>(k - 1)] = {static_cast<std::uint8_t>(faces[0]),
                                                           static_cast<std::uint8_t>(faces[1]),
                                                           faces[0] != faces[1] && testing::swapsInMove(8, k)};
        }
        game.moveCount = 200;
        EncodedSave encoded;
        encodeSave(game, encoded);
        SaveFile(folder).replace(encoded.view());

        HeadlessBackend backend;
        bool questionShown = false;
        bool pagesShown = false;
        bool started = false;
        backend.setOnQuietWait([&] {
            // The rules pages blink at the end of each: ESC skips them. The
            // game's screen has its instruction line, the question its row 30.
            const Framebuffer& shown = backend.presented();
            if (!pagesShown && ::vexa::testing::textAt(shown, 28, 1, 8) != "Bevestig" &&
                ::vexa::testing::textAt(shown, 30, 1, 14) != "Verder spelen?") {
                pagesShown = true;
                backend.press("\x1b");
            }
        });
        backend.setOnIdle([&] {
            const std::string bottom = ::vexa::testing::textAt(backend.presented(), 30, 1, 14);
            if (!started && bottom == "Verder spelen?") {
                questionShown = true;
                started = true;
                backend.press(c.answer);
                return;
            }
            started = true;
            // The person's keys: player 1's confirm or any key on the final screen.
            backend.press("\r");
            backend.press("\t");
        });
        std::vector<SavedSeats> seatsAsked;
        const auto storage = folderStorage(folder);
        GameKeeper keeper(storage.get(), [](const std::string& line) { ADD_FAILURE() << line; });
        try {
            KeptRun run;
            run.offer = c.offer;
            run.newGameSeats = [&] { return asked; };
            run.seatsFor = [&](const SavedSeats& seats) {
                seatsAsked.push_back(seats);
                ComputerOption option = optionOf(seats, {});
                option.pause = 0;
                return computer::seatsFor(option);
            };
            runKeptProgram(backend, keeper, run);
        } catch (const ProgramExit&) {
        }
        EXPECT_EQ(questionShown, c.offer);
        EXPECT_EQ(pagesShown, c.rulesPages);
        ASSERT_EQ(seatsAsked.size(), 1u);
        EXPECT_EQ(seatsAsked[0], c.expectedSeats);
        const History history = readHistory(folder + "/results");
        ASSERT_EQ(history.games.size(), 1u);
        EXPECT_EQ(history.games[0].seats, c.expectedSeats);
        EXPECT_FALSE(std::filesystem::exists(folder + "/game.sav"));
        std::filesystem::remove_all(folder);
    }
}

TEST(KeptProgram, SeatsAndOptionsConvertBothWays) {
    for (const ComputerPlays plays :
         {ComputerPlays::kNobody, ComputerPlays::kPlayer1, ComputerPlays::kPlayer2, ComputerPlays::kBoth}) {
        for (const ComputerLevel level : {ComputerLevel::kEasy, ComputerLevel::kNormal, ComputerLevel::kStrong}) {
            const ComputerOption option{plays, level, 0.3};
            const ComputerOption back = optionOf(savedSeatsOf(option), {ComputerPlays::kNobody, ComputerLevel::kStrong, 0.3});
            EXPECT_EQ(back.plays, plays);
            EXPECT_EQ(back.level, level);
        }
    }
}

}  // namespace
}  // namespace vexa::saves
