// SPDX-License-Identifier: GPL-2.0-or-later
// Page 1 on the headless backend, every presented picture kept.
#include "tests/e2e/headless_reference.h"

#include <memory>
#include <set>

#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "screen/rules_pages.h"
#include "tests/e2e/game_view.h"

namespace vexa::e2e {

Picture headlessPageOne(int promptColour) {
    auto backend = std::make_unique<HeadlessBackend>();
    backend->keepPictures();
    Console console(*backend);
    // Long enough for the tune and several blink steps; ESC then ends the pages.
    backend->pressAt(secondsToCycles(5.0), "\x1b");
    console.setGraphicsMode();
    showRulesPages(console);
    const auto& kept = backend->keptPictures();
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        const Picture picture = Picture::of(it->picture);
        if (picture.text(1, 70, 5) == " 1 /6" && picture.text(28, 19, 36) == kPrompt &&
            picture.ink(28, 19, 36) == std::set<int>{promptColour}) {
            return picture;
        }
    }
    return {};
}

}  // namespace vexa::e2e
