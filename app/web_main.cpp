// SPDX-License-Identifier: GPL-2.0-or-later
// The browser program's entry: the saved game offered after a reload, else
// the start screen (two players, against the computer or with someone far
// away); one run of the game, kept in the page's storage as it goes (not
// yet one with someone far away); then the page's game-over notice. A page
// opened from an invitation runs no game of its own: it shows the inviting
// page's.
#include <emscripten.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/language.h"
#include "app/page_language.h"
#include "app/page_look.h"
#include "app/page_moments.h"
#include "app/page_storage.h"
#include "app/players.h"
#include "app/start_screen.h"
#include "computer/play.h"
#include "flow/game_listener.h"
#include "online/remote_seat.h"
#include "platform/console.h"
#include "platform/web/web_backend.h"
#include "reader/narrator.h"
#include "saves/kept_program.h"
#include "saves/offer.h"
#include "saves/results.h"
#include "seats/seats.h"

namespace {

// clang-format off
EM_JS(void, vexa_js_finished, (int status, const char* error, int stopped), {
    Module.vexaPage.finished(status, UTF8ToString(error), stopped !== 0);
});
EM_JS(void, vexa_js_warn, (const char* line), { console.warn("vexa: " + UTF8ToString(line)); });
// The page's own words follow the program's language.
EM_JS(void, vexa_js_speak, (const char* language), {
    if (typeof vexaWords !== "undefined") vexaWords.speak(UTF8ToString(language));
});
// clang-format on

// Speaks a language on the page; a catalogue that cannot be shown leaves
// Dutch, and the console says why.
void speakOnPage(std::string_view language) {
    const vexa::LanguageChoice spoken =
        vexa::speakLanguage(language, [](const char*) -> const char* { return nullptr; }, vexa::shippedCatalogues());
    if (!spoken.warning.empty()) vexa_js_warn(spoken.warning.substr(std::string_view{"vexa: "}.size()).c_str());
    vexa_js_speak(spoken.language.c_str());
}

// The page's words for the screen reader, in the language spoken now.
void tellPageWords(vexa::WebBackend& backend) {
    for (const vexa::reader::PageWord& word : vexa::reader::pageWords()) backend.tellReader(word.name, word.text);
}

// The language after the spoken one: Dutch, then each catalogue, round.
const vexa::Catalogue* nextLanguage() {
    const auto catalogues = vexa::shippedCatalogues();
    const vexa::Catalogue* now = vexa::spoken();
    if (now == nullptr) return catalogues.empty() ? nullptr : &catalogues.front();
    const auto at = static_cast<std::size_t>(now - catalogues.data()) + 1;
    return at < catalogues.size() ? &catalogues[at] : nullptr;
}

struct StartChoice {
    vexa::ComputerOption players;
    bool carryOn = false;
    // With someone far away: a new game, or the saved one when it was his.
    bool farAway = false;
};

// Shows the start screen and sleeps until the player chooses by key or
// click. Gives whom the computer plays (nobody for two players), or that
// the saved game (when there is one) goes on; the page then says who plays
// whom under the picture.
StartChoice waitForStart(vexa::WebBackend& backend, const vexa::saves::SavedGame* saved, vexa::saves::Storage& storage) {
    using namespace vexa;
    // What the address asks for (?computer=1, 2 or both; ?level=...):
    // the computer's choice is then the one shown first.
    ComputerOption offered;
    const int asked = backend.offeredComputer();
    offered.plays = asked >= 1 && asked <= 3 ? static_cast<ComputerPlays>(asked) : ComputerPlays::kNobody;
    const int level = backend.offeredLevel();
    if (level >= 0 && level <= 2) offered.level = static_cast<ComputerLevel>(level);
    bool computerFirst = offered.plays != ComputerPlays::kNobody;
    if (!computerFirst) offered.plays = ComputerPlays::kPlayer2;

    // The last few finished games, newest first; a damaged history shows what it can.
    const saves::History history = storage.readResults();
    std::vector<std::string> last;
    for (auto game = history.games.rbegin(); game != history.games.rend() && last.size() < 4; ++game) {
        last.push_back(saves::describeResult(*game));
    }
    Framebuffer screen;
    StartPress press;
    // The language key switches the words and shows the screen again.
    // So do the computer's level and who begins, which make its choice the yellow one.
    for (;;) {
        app::drawStartScreen(screen, offered.plays, offered.level, computerFirst,
                             saved ? saves::describeSavedGame(*saved) : "", last, app::languageName(nextLanguage()));
        backend.present(screen);
        // The screen's words, and which choice the yellow is, which a
        // screen reader cannot see.
        const int yellow = saved ? app::kCarryOnRow : computerFirst ? app::kComputerRow : app::kTwoPlayersRow;
        backend.tellReader("say", reader::screenText(screen, 1, Framebuffer::kRows, reader::Rows::kParted) + ' ' +
                                      reader::words("Een andere toets kiest: {1}", {reader::screenText(screen, yellow, yellow,
                                                                                                      reader::Rows::kParted)}) +
                                      ' ' + reader::words("Control+punt leest dit opnieuw voor."));
        backend.showMoment(app::startMoment(saved != nullptr, offered.plays, offered.level));
        press = backend.waitForStartPress();
        if (app::startChangesLevel(press.key, press.row, press.column)) {
            offered.level = static_cast<ComputerLevel>((static_cast<int>(offered.level) + 1) % 3);
            computerFirst = true;
            continue;
        }
        if (app::startChangesBeginner(press.key, press.row, press.column)) {
            offered.plays = app::otherBeginner(offered.plays);
            computerFirst = true;
            continue;
        }
        if (!app::startSwitchesLanguage(press.key, press.row)) break;
        const Catalogue* next = nextLanguage();
        speakOnPage(next != nullptr ? next->language : kDutch);
        tellPageWords(backend);
        app::rememberPageLanguage(next != nullptr ? next->language : kDutch);
    }
    backend.showMoment(app::quietMoment());
    StartChoice choice{offered, false};
    if (app::startChoosesFarAway(press.key, press.row, saved != nullptr)) {
        choice.players.plays = ComputerPlays::kNobody;
        choice.farAway = true;
        return choice;
    }
    if (saved && app::startCarriesOn(press.key, press.row)) {
        choice.carryOn = true;
        // Carried on with the one far away it was played with, by its link kept beside it.
        choice.farAway = backend.farAwayGameKept();
        return choice;
    }
    if (!app::startChoosesComputer(press.key, press.row, computerFirst)) choice.players.plays = ComputerPlays::kNobody;
    backend.showPlayers(app::whoPlaysWhom(choice.players));
    return choice;
}

// The page's buttons and taps follow the game's moments.
vexa::Seats watched(vexa::WebBackend& backend, vexa::Seats seats) {
    seats.watch([&backend](const vexa::Moment& moment) { backend.showMoment(vexa::app::pageMoment(moment)); });
    return seats;
}

// What could not be kept, for the player in the page's own words under the
// picture (after who plays whom once the game runs), in full on the console.
void warn(vexa::WebBackend& backend, const std::string& players, const std::string& line) {
    vexa_js_warn(line.c_str());
    const bool refused = line.find(vexa::translated(vexa::saves::kSavingContext, vexa::saves::kNewGameBegins)) != std::string::npos;
    const std::string words{vexa::translated(
        "page: notices", refused ? "Het bewaarde spel kon niet verder: het is apart gezet, een nieuw spel begint."
                                 : "Dit spel wordt niet bewaard: de browser weigert zijn opslag.")};
    backend.showPlayers(players.empty() ? words : players + " \u2014 " + words);
}

// The inviting side: the link, the wait for the friend, then the one game
// (kept as any other, its link beside it), the friend's keys playing
// player 2. `again`: the saved game carried on, with the same friend.
vexa::Seats seatsWithSomeoneFarAway(vexa::WebBackend& backend, bool again) {
    backend.inviteFarAway(again);
    backend.showPlayers(std::string{vexa::translated("page: far away", vexa::online::kInviterPlayers)});
    return watched(backend,
                   vexa::Seats(std::make_unique<vexa::PersonSeat>(), std::make_unique<vexa::online::RemoteSeat>()));
}

}  // namespace

int main() {
    // Static: the page keeps the backend alive while the program sleeps.
    static vexa::WebBackend backend;
    if (backend.joiningFarAway()) {
        const int status = backend.showFarAwayGame();
        vexa_js_finished(status, "", 0);
        return status;
    }
    // ?lang=, the language chosen here before, the browser's; else Dutch.
    speakOnPage(vexa::firstKnownLanguage(vexa::app::askedPageLanguages(), vexa::shippedCatalogues())
                    .value_or(vexa::kDutch));
    tellPageWords(backend);
    // What the game shows, told to the page's screen reader as it happens.
    vexa::reader::Narrator narrator([](vexa::reader::Told told, const std::string& text) {
        using vexa::reader::Told;
        backend.tellReader(told == Told::kSay ? "say" : told == Told::kBoard ? "board" : "anykey", text);
    });
    const vexa::ListeningToGame listening(narrator);
    int status = 0;
    std::string error;
    // Stopped before its end: the game's own exit that did not come after the totals.
    bool stopped = false;
    try {
        using namespace vexa;
        const auto storage = app::pageStorage();
        std::string players;
        saves::GameKeeper keeper(storage.get(), [&players](const std::string& line) { warn(backend, players, line); });
        saves::KeptRun run;
        // After a reload the start screen offers the saved game as its third choice.
        std::optional<StartChoice> start;
        run.ask = [&start, &storage](Console&, const saves::SavedGame& saved) {
            start = waitForStart(backend, &saved, *storage);
            return start->carryOn;
        };
        run.newGameSeats = [&start, &storage] {
            if (!start) start = waitForStart(backend, nullptr, *storage);
            return saves::savedSeatsOf(start->players);
        };
        run.seatsFor = [&start, &players](const saves::SavedSeats& seats) {
            // The look the page's button keeps, as the game begins.
            // (The friend's page shows this page's picture, crosses and all.)
            useCellLook(app::pageCellLook());
            if (start && start->farAway) return seatsWithSomeoneFarAway(backend, start->carryOn);
            backend.forgetFarAwayGame();
            const ComputerOption option = saves::optionOf(seats, start ? start->players : ComputerOption{});
            // The page shows who plays whom itself.
            players = app::whoPlaysWhom(option);
            backend.showPlayers(players);
            return watched(backend, computer::seatsFor(option));
        };
        try {
            saves::runKeptProgram(backend, keeper, run);
        } catch (const ProgramExit& exit) {
            stopped = exit.byGame && !keeper.playedOut();
            throw;
        }
    } catch (const vexa::ProgramExit& exit) {
        status = exit.status;
    } catch (const std::exception& fault) {
        status = 1;
        error = fault.what();
    }
    vexa_js_finished(status, error.c_str(), stopped ? 1 : 0);
    return status;
}
