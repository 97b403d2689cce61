// SPDX-License-Identifier: GPL-2.0-or-later
// --colour-blind in the real window: a saved game carried on shows each
// blocked cell crossed as the headless board draws it, the next start
// without the option still does, and a settings file it cannot use gives
// the cells their colours alone and one line on stderr, also while the
// sound device is still opening (its thread keeps the libraries' chatter
// off stderr meanwhile, never the program's own lines).
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "flow/carry_on.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "saves/keeper.h"
#include "saves/save_format.h"
#include "screen/board.h"
#include "tests/support/blocked_game.h"
#include "tests/e2e/steps.h"

namespace vexa::e2e {
namespace {

// The board of `state` as the headless console draws it carried on, in `look`.
std::vector<std::uint8_t> headlessBoard(GameState state, CellLook look) {
    useCellLook(look);
    HeadlessBackend backend;
    Console console{backend};
    continueGame(console, state);
    useCellLook(CellLook::kColours);
    const Framebuffer& screen = console.screen();
    return {screen.data(), screen.data() + Framebuffer::kWidth * Framebuffer::kHeight};
}

// Empty when every play cell's inside is as `board` has it; else the first that is not.
std::string cellsDiffer(const Picture& shown, const std::vector<std::uint8_t>& board) {
    for (int square = 1; square <= 6; ++square) {
        const SquarePlace& place = kSquares[static_cast<std::size_t>(square)];
        for (int row = 1; row <= 6; ++row) {
            for (int column = 1; column <= 6; ++column) {
                for (int y = place.lineRows[row - 1] + 1; y < place.lineRows[row]; ++y) {
                    for (int x = place.lineColumns[column - 1] + 1; x < place.lineColumns[column]; ++x) {
                        if (shown.at(x, y) == board[static_cast<std::size_t>(y * Picture::kWidth + x)]) continue;
                        std::ostringstream out;
                        out << "cell (" << square << ", " << row << ", " << column << ") pixel (" << x << ", " << y
                            << ") is " << shown.at(x, y);
                        return out.str();
                    }
                }
            }
        }
    }
    return {};
}

struct Start {
    const char* name;
    std::vector<std::string> arguments;
    const char* settingsBefore;  // written before the start; null: left as it is
    CellLook shown;
    int warningLines;
    bool soundStuck = false;  // the sound device's opening never ends
};

TEST(ColourBlind, TheOptionCrossesBlockedCellsAndIsKeptAndABrokenSettingsFileGivesColoursAndOneLine) {
    char pattern[] = "/tmp/vexa-colour-blind-XXXXXX";
    const std::string folder = ::mkdtemp(pattern);
    const saves::SavedGame game = testing::gameWithBlockedLines();
    bool blocked = false;
    for (int s = 1; s <= 6; ++s) {
        for (int r = 1; r <= 6; ++r) {
            for (int c = 1; c <= 6; ++c) blocked = blocked || game.state.board(s, r, c) == kBlocked;
        }
    }
    ASSERT_TRUE(blocked) << "the saved game has no blocked cell to show";
    saves::EncodedSave bytes;
    saves::encodeSave(game, bytes);
    const saves::DecodedSave decoded = saves::decodeSave(bytes.view());
    ASSERT_EQ(decoded.problem, saves::SaveProblem::kNone) << saves::describeProblem(decoded);
    const std::vector<std::string> environment = {"XDG_STATE_HOME=" + folder + "/state",
                                                  "XDG_CONFIG_HOME=" + folder + "/config"};
    const std::string settings = folder + "/config/vexa/settings";
    // The disk driver's file a pipe nobody reads: the device's opening blocks.
    const std::string stuckSound = folder + "/blocking-audio";
    ASSERT_EQ(::mkfifo(stuckSound.c_str(), 0600), 0);

    for (const Start& start : {Start{"--colour-blind", {"--window", "--colour-blind"}, nullptr, CellLook::kMarked, 0},
                               Start{"kept from the start before", {"--window"}, nullptr, CellLook::kMarked, 0},
                               Start{"a broken settings file", {"--window"}, "colour-blind=yes\n", CellLook::kColours, 1},
                               Start{"a broken settings file, the sound device still opening", {"--window"},
                                     nullptr, CellLook::kColours, 1, true}}) {
        SCOPED_TRACE(start.name);
        if (start.settingsBefore) std::ofstream(settings) << start.settingsBefore;
        // The same save each time: no move is made, but nothing is left to chance.
        ASSERT_EQ(saves::folderStorage(folder + "/state/vexa")->replaceSave(bytes.view()), "");
        VexaSession vexa;
        std::vector<std::string> startEnvironment = environment;
        if (start.soundStuck) startEnvironment.push_back("SDL_DISKAUDIOFILE=" + stuckSound);
        ASSERT_TRUE(vexa.start(startEnvironment, {}, start.arguments)) << vexa.failure();
        ASSERT_TRUE(vexa.waitFor([](const Picture& p) { return p.text(30, 1, 14) == "Verder spelen?"; }, kStartBound))
            << "no question";
        ASSERT_TRUE(vexa.press({"j"}));
        const std::vector<std::uint8_t> board = headlessBoard(game.state, start.shown);
        const auto shown = vexa.waitFor([&](const Picture& p) { return boardShown(p) && cellsDiffer(p, board).empty(); });
        EXPECT_TRUE(shown) << cellsDiffer(vexa.lastPicture(), board);
        vexa.program().signal(SIGTERM);
        ASSERT_TRUE(vexa.program().wait(kStepBound));
        const std::string errors = vexa.program().errorOutput();
        std::istringstream lines{errors};
        int warnings = 0;
        // In whatever language the program speaks here: the line names the file.
        for (std::string line; std::getline(lines, line);) warnings += line.find(settings + "'") != std::string::npos;
        EXPECT_EQ(warnings, start.warningLines) << errors;
    }
    std::ifstream kept(settings);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "colour-blind=yes\n") << "left as it was";
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vexa::e2e
