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
#include "platform/sdl/stderr_lines.h"
#include "saves/kept_program.h"
#include "saves/save_file.h"

namespace vexa::app {

namespace {

constexpr std::string_view kMessages = "terminal: messages";

// The seats in the words of the program's other lines on stderr.
std::string seatsInWords(const ComputerOption& option) {
    const std::string_view level = translated(kPlayersContext, levelName(option.level));
    switch (option.plays) {
        case ComputerPlays::kNobody: return std::string{translated(kMessages, "twee personen")};
        case ComputerPlays::kPlayer1: return translated(kMessages, "de computer als speler 1, {1}", {level});
        case ComputerPlays::kPlayer2: return translated(kMessages, "de computer als speler 2, {1}", {level});
        case ComputerPlays::kBoth: break;
    }
    return translated(kMessages, "de computer als beide spelers, {1}", {level});
}

}  // namespace

void playKeptGame(Backend& backend, const CommandLine& line,
                  const std::function<void(const ComputerOption&)>& seatsChosen) {
    const std::string folder = saves::stateDirectoryFromEnvironment();
    const std::unique_ptr<saves::Storage> storage = folder.empty() ? nullptr : saves::folderStorage(folder);
    saves::GameKeeper keeper(storage.get(), [](const std::string& warning) {
        writeErrorLine("vexa: " + warning);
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
            const std::string note = translated(
                kMessages,
                "het bewaarde spel gaat verder met zijn eigen spelers ({1}), niet met die van de opties "
                "(een nieuwe partij met die: vexa --new)",
                {seatsInWords(option)});
            writeErrorLine("vexa: " + note);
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
        std::fprintf(stderr, "vexa: %s\n",
                     translated(kMessages, "geen uitslagen: XDG_STATE_HOME noch HOME is gezet").data());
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
        std::fprintf(stderr, "vexa: %s\n",
                     translated(kMessages, "kan de uitslagen niet schrijven: {1}", {std::strerror(error)}).c_str());
        return 1;
    }
    return 0;
}

}  // namespace vexa::app
