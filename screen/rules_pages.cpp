// SPDX-License-Identifier: GPL-2.0-or-later
// The six rules pages: title and intro tune, five pages of rules, the
// closing page, each ended by the indicator and the blinking prompt.
#include "screen/rules_pages.h"

#include <string>

#include "rules/tunes.h"
#include "screen/blink.h"
#include "screen/rules_text.h"
#include "words/words.h"

namespace vexa {

namespace {

// Prints the pages in order and lets waitForPageKey close each one. The work on a page is split:
// showRulesPages prints the text, but the header above pages 2 to 6 was already printed when the
// page before was closed. pageNumber counts the closed pages, starting at 0, and waitForPageKey
// alone raises it. A true result means ESC, and showRulesPages then returns at once.
constexpr int kTitleColour = 11;
constexpr int kBodyColour = 7;
constexpr int kPromptColour = 11;
constexpr int kPromptDimColour = 5;
constexpr int kCreditColour = 14;
constexpr int kFinalColour = 15;

void printBody(Console& console, std::string_view body) {
    forEachLine(body, [&](std::string_view line) { console.printText(line, true); });
}

std::string_view rulesText(std::string_view dutch) { return translated(kRulesContext, dutch); }

}  // namespace

bool waitForPageKey(Console& console, int& pageNumber) {
    console.playMusic(kPromptCue);
    ++pageNumber;
    console.locate(1, 70);
    console.setColour(kTitleColour);
    console.printNumber(pageNumber, false);
    console.printText("/6", true);

    const std::string key = blinkUntilKey(console, {28, 19, rulesText(kRulesPrompt), kPromptColour, kPromptDimColour});

    // This way out sets the final colour itself, because the caller returns without reaching its
    // own last line.
    if (key == "\x1b") {
        console.clearScreen();
        console.setColour(kFinalColour);
        return true;
    }
    console.clearScreen();
    // The next page's header goes up now; after the last page the game
    // set-up gets an empty screen.
    if (pageNumber < kRulesPageCount) {
        // With pageNumber 5 just closed, page 6 still gets its header; with 6 nothing is printed.
        console.setColour(kTitleColour);
        console.printText(kRulesHeader, true);
        console.printText("", true);
        console.setColour(kBodyColour);
    }
    return false;
}

void showRulesPages(Console& console, const std::function<void(int page)>& pageShown) {
    int pageNumber = 0;
    const auto shown = [&] {
        // pageNumber still counts the pages already closed here, so the page on show is one
        // higher.
        if (pageShown) pageShown(pageNumber + 1);
    };

    console.printText("", true);
    console.printText("", true);
    console.setColour(kTitleColour);
    console.printText(rulesText(kRulesTitle), true);
    console.setColour(kBodyColour);
    console.printText("", true);
    console.playMusic(kGameTune);
    printBody(console, rulesPage(0));
    shown();
    if (waitForPageKey(console, pageNumber)) {
        return;
    }

    // Index 0 was printed above with the title, so index 1 is page 2.
    for (std::size_t page = 1; page < kRulesBodyPages; ++page) {
        printBody(console, rulesPage(page));
        shown();
        if (waitForPageKey(console, pageNumber)) {
            return;
        }
    }

    console.locate(12, 18);
    console.setColour(kTitleColour);
    console.printText(rulesText(kRulesWish), true);
    console.locate(25, 18);
    console.setColour(kCreditColour);
    console.printText(rulesText(kRulesCredit), true);
    shown();
    if (waitForPageKey(console, pageNumber)) {
        return;
    }
    // Needed because no header follows page 6, so the blinking prompt's last colour would
    // otherwise stay current.
    console.setColour(kFinalColour);
}

}  // namespace vexa
