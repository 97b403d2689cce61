// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/far_away.h"

#include <cstdio>
#include <stdexcept>

#include "app/desktop.h"
#include "app/far_kept.h"
#include "app/players.h"
#include "online/far_guest.h"
#include "online/far_host.h"
#include "online/remote_seat.h"
#include "platform/sdl/stderr_lines.h"
#include "saves/kept_game.h"
#include "saves/kept_program.h"
#include "saves/save_file.h"
#include "words/words.h"

#include <sys/stat.h>

#include <fstream>

namespace vexa::app {

namespace {

constexpr std::string_view kMessages = "terminal: messages";

// Wakes the window's event wait from libnats's thread: a message came.
void wakeWindow() {
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    SDL_PushEvent(&event);
}

// The players line of the inviting side, in code page 437 (the page's has a middle dot).
constexpr const char* kHostPlayers = "speler 1: jij, speler 2: op afstand";

// This player's id in the game he joined, kept in the state folder (one
// small file a game), so a restarted program takes its place again; a
// fresh one where nothing can be kept.
online::Bytes keptGuestId(const online::GameSeal& seal) {
    const std::string folder = saves::stateDirectoryFromEnvironment();
    const std::string path = folder + "/op-afstand-" + seal.id();
    if (!folder.empty()) {
        std::ifstream in(path);
        std::string code;
        if (in >> code) {
            if (const auto id = online::fromBase64Url(code); id && id->size() == 8) return *id;
        }
    }
    online::Bytes id = online::randomBytes(8);
    if (!folder.empty()) {
        // The folder's parents as the saved games make them.
        for (std::size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1)) {
            ::mkdir(folder.substr(0, at).c_str(), 0700);
        }
        ::mkdir(folder.c_str(), 0700);
        std::ofstream(path) << online::toBase64Url(id) << '\n';
    }
    return id;
}

}  // namespace

std::string brokerFor(const CommandLine& line) {
    if (!line.broker.empty()) return line.broker;
    std::string host = "127.0.0.1";
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (!line.join.starts_with(scheme)) continue;
        std::string_view rest = std::string_view(line.join).substr(scheme.size());
        rest = rest.substr(0, rest.find_first_of("/?#"));
        // Without the page's port; an address in brackets stays whole.
        const std::size_t colon = rest.rfind(':');
        if (colon != std::string_view::npos && rest.find(']', colon) == std::string_view::npos) rest = rest.substr(0, colon);
        if (!rest.empty()) host = std::string(rest);
    }
    return "nats://" + host + ":4222";
}

int playFarAway(const CommandLine& line) {
    DesktopOptions window = windowFor(line);
    std::optional<online::Secret> secret;
    const std::string folder = saves::stateDirectoryFromEnvironment();
    KeptFarGame kept(line.online ? folder : std::string());
    // The game kept with its link is rejoined, unless --new asks for a new one.
    if (line.online && !line.newGame) secret = kept.secret();
    const bool again = secret.has_value();
    if (line.online && !again) {
        secret = online::newSecret();
        // Whatever was kept without its link (or given up with --new) goes.
        std::string error = kept.forget();
        if (error.empty()) error = kept.keep(*secret);
        // Without a state folder the game's keeper says once that nothing is kept.
        if (!error.empty() && !folder.empty()) {
            writeErrorLine("vexa: " + translated(kMessages, "de link wordt niet bewaard ({1}); na een herstart is er een nieuwe nodig",
                                                 {error}));
        }
    } else if (!line.online) {
        secret = online::secretOf(line.join);
        if (!secret) {
            writeErrorLine("vexa: " +
                           std::string{translated(kMessages, "--join: in deze link of code zit geen spel; vraag een nieuwe")});
            return 1;
        }
    }
    const online::GameSeal seal(*secret);
    const std::string broker = brokerFor(line);
    const std::string link = online::linkFor(line.page, *secret);
    const std::string players = line.online ? std::string{translated(kPlayersContext, kHostPlayers)} : online::guestPlayers();
    window.title = "VEXA - " + players;
    int ended = 0;
    const int status = runInWindow(window, [&](SdlBackend& backend) {
        try {
            online::Broker connection(broker, seal, line.online ? 'g' : 'h', wakeWindow);
            if (line.online) {
                // The page's words, for a new invitation or the kept game carried on.
                const std::string_view words = again ? "Je medespeler komt terug met de link die je stuurde:"
                                                     : "Stuur deze link naar wie met je speelt:";
                std::printf("%s\n%s\n", std::string{translated(kMessages, words)}.c_str(), link.c_str());
                std::fflush(stdout);
                saves::GameKeeper keeper(kept.storage(), [](const std::string& warning) { writeErrorLine("vexa: " + warning); });
                std::optional<saves::SavedGame> saved;
                if (again) saved = keeper.savedGame();
                if (saved) {
                    keeper.carryOn(*saved);
                } else {
                    keeper.beginNew(saves::savedSeatsOf(ComputerOption{}));
                }
                online::hostFarGame(backend, connection, seal, online::InviteLines(players, link), again,
                                    [&keeper, &saved](Console& console, const ChoiceObserver& beforeChoice) {
                                        GameState state{};
                                        saves::runKeptGame(console, keeper, state, saved.has_value(), beforeChoice);
                                    });
            } else {
                ended = online::playFromAfar(backend, connection, seal, keptGuestId(seal));
            }
        } catch (const std::runtime_error& error) {
            writeErrorLine(std::string("vexa: ") + error.what());
            ended = 1;
        }
    });
    return status != 0 ? status : ended;
}

}  // namespace vexa::app
