// SPDX-License-Identifier: GPL-2.0-or-later
// The browser program's entry: start screen (two players or against the
// computer), one run of the game, then the page's game-over notice.
#include <emscripten.h>

#include <exception>
#include <string>

#include "computer/play.h"
#include "platform/console.h"
#include "platform/web/web_backend.h"

namespace {

// clang-format off
EM_JS(void, vexa_js_finished, (int status, const char* error), {
    Module.vexaPage.finished(status, UTF8ToString(error));
});
// clang-format on

}  // namespace

int main() {
    // Static: the page keeps the backend alive while the program sleeps.
    static vexa::WebBackend backend;
    const vexa::ComputerOption players = backend.waitForStart();
    int status = 0;
    std::string error;
    try {
        vexa::computer::runProgramWith(backend, players);
    } catch (const vexa::ProgramExit& exit) {
        status = exit.status;
    } catch (const std::exception& fault) {
        status = 1;
        error = fault.what();
    }
    vexa_js_finished(status, error.c_str());
    return status;
}
