// SPDX-License-Identifier: GPL-2.0-or-later
// The browser program's entry: start screen (two players or against the
// computer), one run of the game, then the page's game-over notice.
#include <emscripten.h>

#include <exception>
#include <string>

#include "app/players.h"
#include "app/start_screen.h"
#include "computer/play.h"
#include "platform/console.h"
#include "platform/web/web_backend.h"
#include "seats/seats.h"

namespace {

// clang-format off
EM_JS(void, vexa_js_finished, (int status, const char* error), {
    Module.vexaPage.finished(status, UTF8ToString(error));
});
// clang-format on

// Shows the start screen and sleeps until the player chooses by key or
// click. Gives whom the computer plays (nobody for two players); the page
// then says so under the picture.
vexa::ComputerOption waitForStart(vexa::WebBackend& backend) {
    using namespace vexa;
    // What the address asks for (?computer=1, 2 or both; ?level=...):
    // the computer's choice is then the one shown first.
    ComputerOption offered;
    const int asked = backend.offeredComputer();
    offered.plays = asked >= 1 && asked <= 3 ? static_cast<ComputerPlays>(asked) : ComputerPlays::kNobody;
    const int level = backend.offeredLevel();
    if (level >= 0 && level <= 2) offered.level = static_cast<ComputerLevel>(level);
    const bool computerFirst = offered.plays != ComputerPlays::kNobody;
    if (!computerFirst) offered.plays = ComputerPlays::kPlayer2;

    Framebuffer screen;
    app::drawStartScreen(screen, offered.plays, computerFirst);
    backend.present(screen);
    ComputerOption chosen = offered;
    const StartPress press = backend.waitForStartPress();
    if (!app::startChoosesComputer(press.key, press.row, computerFirst)) chosen.plays = ComputerPlays::kNobody;
    backend.showPlayers(app::whoPlaysWhom(chosen));
    return chosen;
}

}  // namespace

int main() {
    // Static: the page keeps the backend alive while the program sleeps.
    static vexa::WebBackend backend;
    const vexa::ComputerOption players = waitForStart(backend);
    int status = 0;
    std::string error;
    try {
        // The page shows who plays whom itself.
        vexa::Seats seats = vexa::computer::seatsFor(players);
        vexa::runGameWithSeats(backend, seats);
    } catch (const vexa::ProgramExit& exit) {
        status = exit.status;
    } catch (const std::exception& fault) {
        status = 1;
        error = fault.what();
    }
    vexa_js_finished(status, error.c_str());
    return status;
}
