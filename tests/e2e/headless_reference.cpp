// SPDX-License-Identifier: GPL-2.0-or-later
// Page 1 on the headless backend, every presented picture kept.
#include "tests/e2e/headless_reference.h"

#include <vector>

#include "platform/console.h"
#include "tests/support/forwarding_backend.h"
#include "platform/headless/headless_backend.h"
#include "screen/rules_pages.h"
#include "tests/e2e/game_view.h"

namespace vexa::e2e {

namespace {

// Passes everything on and keeps a copy of each picture presented.
class KeepingBackend final : public ForwardingBackend {
public:
    KeepingBackend() : ForwardingBackend(inner) {}

    void present(const Framebuffer& screen) override {
        inner.present(screen);
        pictures.push_back(Picture::of(inner.presented()));
    }

    HeadlessBackend inner;
    std::vector<Picture> pictures;
};

}  // namespace

Picture headlessPageOne(int promptColour) {
    KeepingBackend backend;
    Console console(backend);
    // Long enough for the tune and several blink steps; ESC then ends the pages.
    backend.inner.pressAt(secondsToCycles(5.0), "\x1b");
    console.setGraphicsMode();
    showRulesPages(console);
    for (auto it = backend.pictures.rbegin(); it != backend.pictures.rend(); ++it) {
        if (it->text(1, 70, 5) == " 1 /6" && it->text(28, 19, 36) == kPrompt &&
            it->ink(28, 19, 36) == std::set<int>{promptColour}) {
            return *it;
        }
    }
    return {};
}

}  // namespace vexa::e2e
