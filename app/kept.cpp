// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop's keeping: the state folder, the seats for the saved game or
// the asked one, and the results.
#include "app/kept.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "app/players.h"
#include "computer/play.h"
#include "saves/kept_program.h"
#include "saves/save_file.h"

namespace vexa::app {

namespace {

// The seats in the words of the program's other lines on stderr.
std::string seatsInWords(const ComputerOption& option) {
    const std::string level = std::string(levelName(option.level));
    switch (option.plays) {
        case ComputerPlays::kNobody: return "two people";
        case ComputerPlays::kPlayer1: return "the computer as player 1, " + level;
        case ComputerPlays::kPlayer2: return "the computer as player 2, " + level;
        case ComputerPlays::kBoth: break;
    }
    return "the computer as both players, " + level;
}

}  // namespace

void playKeptGame(Backend& backend, const CommandLine& line,
                  const std::function<void(const ComputerOption&)>& seatsChosen) {
    const std::string folder = saves::stateDirectoryFromEnvironment();
    const std::unique_ptr<saves::Storage> storage = folder.empty() ? nullptr : saves::folderStorage(folder);
    saves::GameKeeper keeper(storage.get(), [](const std::string& warning) {
        std::fprintf(stderr, "vexa: %s\n", warning.c_str());
    });
    saves::KeptRun run;
    run.offer = !line.newGame;
    run.newGameSeats = [&line] { return saves::savedSeatsOf(line.computer); };
    run.seatsFor = [&line, &seatsChosen](const saves::SavedSeats& saved) {
        // This run's pause: how fast the computer shows its keys here.
        const ComputerOption option = saves::optionOf(saved, line.computer);
        // A new game has the asked seats: others are the saved game's. Said
        // only when the options named the computer, so they are not ignored
        // in silence.
        if (line.computer.plays != ComputerPlays::kNobody && saved != saves::savedSeatsOf(line.computer)) {
            std::fprintf(stderr,
                         "vexa: the saved game goes on with its own players (%s), not the options' "
                         "(a new game with them: vexa --new)\n",
                         seatsInWords(option).c_str());
        }
        if (seatsChosen) seatsChosen(option);
        Seats seats = computer::seatsFor(option);
        // Full screen hides the title: who plays whom goes on the picture.
        seats.showPlayersLine(whoPlaysWhom(option));
        return seats;
    };
    saves::runKeptProgram(backend, keeper, run);
}

int showResults(std::FILE* out) {
    const std::string folder = saves::stateDirectoryFromEnvironment();
    if (folder.empty()) {
        std::fputs("vexa: no results: neither XDG_STATE_HOME nor HOME is set\n", stderr);
        return 1;
    }
    const auto storage = saves::folderStorage(folder);
    const saves::History history = storage->readResults();
    if (!history.error.empty()) {
        std::fprintf(stderr, "vexa: %s\n", history.error.c_str());
        return 1;
    }
    const std::string text = saves::describeHistory(history);
    if (std::fputs(text.c_str(), out) == EOF || std::fflush(out) != 0) {
        const int error = errno;
        std::fprintf(stderr, "vexa: cannot write the results: %s\n", std::strerror(error));
        return 1;
    }
    return 0;
}

}  // namespace vexa::app
