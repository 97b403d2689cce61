// SPDX-License-Identifier: GPL-2.0-or-later
// Every text of the program in one language, as a reader sees it, for a
// native reader to read through: the screen's texts read back off the
// pictures the game draws on the headless backend (the rules pages, the
// panel, the stop question, the totals, the saved game's question, the
// start screen), the page's notices and buttons, the players line, the
// terminal's help and messages, the menu entry and the manifest from the
// catalogue. Markdown on stdout.
//
//     vexa_texts en > english-texts.md
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/players.h"
#include "app/start_screen.h"
#include "flow/stop.h"
#include "platform/code_page_437.h"
#include "saves/offer.h"
#include "saves/results.h"
#include "screen/rules_pages.h"
#include "screen/rules_text.h"
#include "screen/status_panel.h"
#include "tests/support/screen_text.h"
#include "tests/support/test_game.h"
#include "words/words.h"

namespace {

using namespace vexa;

// The screen's code page 437 as UTF-8.
std::string utf8(std::string_view codePage437) {
    std::string out;
    for (const char c : codePage437) {
        // char may be signed, and a byte from 0x80 up would then become a negative index into the
        // table.
        const auto byte = static_cast<unsigned char>(c);
        const char32_t u = byte < 0x80 ? byte : kCp437Typed[byte];
        // A code of 0, from the table or from a zero byte, is written as '?', so no NUL ends up in
        // the text and cuts off a later printf.
        appendUtf8(out, u == 0 ? U'?' : u);
    }
    return out;
}

// One screen row, counted from 1, as UTF-8 without its trailing blanks.
std::string row(const Framebuffer& screen, int r) {
    std::string text = testing::textAt(screen, r, 1, Framebuffer::kColumns);
    // The start screen's frame is drawn, not printed: its cells match no
    // character ('?'); shown here as | and -.
    if (text.size() > 63 && text[16] == '?' && text[63] == '?') {
        // True when the cells at indexes 16 to 63 are all unmatched, which makes the row a top or
        // bottom edge. If the rest of the row is unmatched too, the search returns npos, which
        // also passes the test. Other rows get a '|' at the two ends alone.
        const bool edge = text.find_first_not_of('?', 16) >= 64;
        for (std::size_t c = 16; c < 64; ++c) {
            if (text[c] == '?' && (edge || c == 16 || c == 63)) text[c] = edge ? '-' : '|';
        }
    }
    // On a blank row the search returns npos, and adding 1 wraps it to 0, so the whole row is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    // Converted last: the indexes above count screen cells, and one cell can become several bytes
    // in UTF-8.
    return utf8(text);
}

// Rows `from` to `to` as they stand, numbered, in a block.
void printRows(const Framebuffer& screen, int from, int to) {
    std::printf("```\n");
    for (int r = from; r <= to; ++r) std::printf("%2d|%s\n", r, row(screen, r).c_str());
    std::printf("```\n\n");
}

// A rules page with the body's 56 columns marked: the text, then '|' at
// column 57 on every row of the body.
void printRulesPage(const Framebuffer& screen, int page, int bodyFrom, int bodyTo) {
    std::printf("### Rules page %d\n\n```\n", page);
    for (int r = 1; r <= Framebuffer::kRows; ++r) {
        std::string text = testing::textAt(screen, r, 1, Framebuffer::kColumns);
        const bool body = r >= bodyFrom && r <= bodyTo;
        if (body) {
            // Taken before `text` is cut on the next statement. Anything but blanks past the limit
            // is printed after the mark as "OVER 56", so a line that is too long stands out.
            const std::string rest = text.substr(kRulesBodyWidth);
            text = text.substr(0, kRulesBodyWidth) + "|" +
                   (rest.find_first_not_of(' ') == std::string::npos ? "" : " OVER 56: " + rest);
        }
        // On the body's rows the mark protects the padding before it, so this trims blanks only on
        // rows outside the body or after text that ran over.
        text.erase(text.find_last_not_of(' ') + 1);
        std::printf("%2d|%s\n", r, utf8(text).c_str());
    }
    std::printf("```\n\n");
}

// Lets the real rules pages run on a headless game, collects a picture of each from the watcher,
// and prints them once the run is over.
void rulesPages() {
    std::printf("## Rules pages\n\nAs drawn, 80 x 30; on the body's rows a `|` marks column 57, the body's limit.\n\n");
    testing::TestGame game;
    game.console.setGraphicsMode();
    // The last picture of each page, by its indicator "k /6"; a key turns
    // the page once it shows.
    std::map<int, Framebuffer> pages;
    // Has to be set before showRulesPages is called, because the watcher presses the keys that
    // move it along.
    game.backend.watchPresents([&](const Framebuffer& shown, PitCycles) {
        // Five cells from column 70: " 3 /6" is page 3, with the digit at index 1. Pictures
        // without such an indicator are skipped.
        const std::string indicator = testing::textAt(shown, 1, 70, 5);
        if (indicator.size() != 5 || indicator.substr(2) != " /6" || indicator[1] < '1' || indicator[1] > '6') return;
        const int page = indicator[1] - '0';
        // One key for each page, at its first picture. A page presented twice would otherwise send
        // a second key, which could turn a later page before it was seen.
        if (!pages.contains(page)) game.backend.press("x");
        // Overwrites the earlier picture, so the page's last one remains.
        pages[page] = shown;
    });
    showRulesPages(game.console);
    // Takes the watcher away, as it writes to the local `pages`, which is read from here on.
    game.backend.watchPresents({});
    for (const auto& [page, screen] : pages) {
        if (page <= 5) {
            int lines = 0;
            // Counts the lines in the page's source text to learn where its body ends; rulesPage
            // counts from 0, the indicator from 1.
            forEachLine(rulesPage(static_cast<std::size_t>(page - 1)), [&](std::string_view) { ++lines; });
            // The body starts at row 5 on the first page and at row 3 on the others. A first page
            // of 20 lines would fill rows 5 to 24.
            const int first = page == 1 ? 5 : 3;
            printRulesPage(screen, page, first, first + lines - 1);
        } else {
            std::printf("### Rules page 6\n\n");
            printRows(screen, 1, 30);
        }
    }
}

// Shows the panel, the stop question and the final totals in turn on one game, whose state is set
// by hand instead of played.
void gameScreen() {
    testing::TestGame game;
    game.backend.keepPictures();
    game.start();
    // A reference to the console's own screen, so each printRows below shows what the calls before
    // it have drawn.
    const Framebuffer& screen = game.console.screen();
    game.state.movesLeft = 216;
    game.state.currentPlayer = 1;
    game.state.scores(1) = 7;
    game.state.scores(2) = 123;
    refreshStatusPanel(game.console, game.state);
    showDiceLine(game.console, 3, 5);
    std::printf("## The game's screen\n\n### Status panel and instruction line (rows 20-28)\n\n");
    printRows(screen, 20, 28);
    // Pressed beforehand: confirmStop runs on this same thread, and no handler is set here that
    // could answer while it asks.
    game.backend.press("x");
    confirmStop(game.console);
    // The question blinks, so the screen left behind need not show it. The first kept picture with
    // a '?' in row 28 is printed instead; without one, the heading is left out as well.
    for (const auto& frame : game.backend.keptPictures()) {
        if (row(frame.picture, 28).find('?') != std::string::npos) {
            std::printf("### Stop question (row 28, blinking, after ESC)\n\n");
            printRows(frame.picture, 28, 28);
            break;
        }
    }
    game.state.scores(kBank) = 42;
    showFinalTotals(game.console, game.state);
    std::printf("### End: the final totals beside the scores (rows 20-28)\n\n");
    printRows(screen, 20, 28);
}

// Asks the question for three values of the first seat number, each time on a new game, so nothing
// of the round before is left on the screen.
void savedGameQuestion() {
    std::printf("## Saved game question (rows 29-30, before the rules pages)\n\n");
    for (const std::uint8_t plays : {0, 2, 3}) {
        testing::TestGame game;
        saves::SavedGame saved;
        saved.state.movesLeft = 97;
        saved.state.scores(1) = 34;
        saved.state.scores(2) = 28;
        saved.seats = {plays, 2};
        // Answers with "n" whenever the backend reports that it is idle. The handler refers to
        // `game`, which lives until the end of the round.
        game.backend.setOnIdle([&] { game.backend.press("n"); });
        saves::offerToCarryOn(game.console, saved);
        printRows(game.console.screen(), 29, 30);
    }
}

// Draws straight into a Framebuffer, without a console or a running game.
void startScreen() {
    std::printf("## Start screen (the page)\n\n");
    // No spoken catalogue means Dutch, the language the texts are written in. The other language
    // on offer is then English; under a catalogue it is the null one, Dutch.
    const Catalogue* other = spoken() == nullptr ? findCatalogue(shippedCatalogues(), "en") : nullptr;
    const std::string otherName{app::languageName(other)};
    Framebuffer screen;
    app::drawStartScreen(screen, ComputerPlays::kPlayer2, ComputerLevel::kStrong, false, "", {}, otherName);
    std::printf("Without a saved game:\n\n");
    printRows(screen, 5, 23);
    saves::SavedGame saved;
    saved.state.movesLeft = 97;
    saved.state.scores(1) = 34;
    saved.state.scores(2) = 28;
    saved.seats = {2, 1};
    // Sample results with different seats and with scores from one to three digits, from 7 to 864.
    const std::vector<std::string> last{
        saves::describeResult({1798261200, {0, 2}, {120, 98, 36}}),
        saves::describeResult({1798264800, {2, 0}, {7, 864, 216}}),
        saves::describeResult({1798268400, {3, 1}, {101, 99, 12}}),
    };
    app::drawStartScreen(screen, ComputerPlays::kPlayer1, ComputerLevel::kNormal, true, saves::describeSavedGame(saved), last,
                         otherName);
    std::printf("With a saved game, the last results, and ?computer=1 offered:\n\n");
    printRows(screen, 5, 30);
    app::drawStartScreen(screen, ComputerPlays::kBoth, ComputerLevel::kEasy, true, "", {}, otherName);
    std::printf("With ?computer=both&level=makkelijk offered (the computer's rows only):\n\n");
    printRows(screen, 17, 18);
}

// Every text of a catalogue whose context starts with `prefix`, Dutch and
// shown, in a table.
void catalogueTable(std::string_view prefix, bool exact = false) {
    const Catalogue* catalogue = spoken();
    std::printf("| context | Dutch | shown |\n|---|---|---|\n");
    // Dutch needs no catalogue, so there is nothing to list beyond the table's head.
    if (catalogue == nullptr) return;
    for (const Translation& entry : catalogue->translations) {
        // With `exact` the whole context must match. That is how menuEntry gets the entries
        // without a context: as a prefix, an empty text would match every entry.
        if (exact ? entry.context != prefix : !entry.context.starts_with(prefix)) continue;
        const auto cell = [](std::string_view text) {
            std::string out;
            // A bare '|' would start a new cell and a line break would end the table's row, so
            // both are replaced.
            for (const char c : text) out += c == '|' ? std::string("\\|") : c == '\n' ? std::string("<br>") : std::string(1, c);
            return out;
        };
        // Texts for the screen are stored in code page 437 and need converting; the others are
        // printed as they stand.
        const bool screen = entry.context.starts_with("screen:");
        std::printf("| %s | %s | %s |\n", std::string{entry.context}.c_str(),
                    cell(screen ? utf8(entry.source) : entry.source).c_str(),
                    cell(screen ? utf8(entry.text) : entry.text).c_str());
    }
    std::printf("\n");
}

void pageAndPlayers() {
    std::printf("## The page: notices, buttons, manifest\n\n");
    catalogueTable("page:");
    std::printf("## Players line (under the picture; the window's title after \"VEXA - \")\n\n```\n");
    // Three ways to seat the computer times three levels gives nine lines.
    for (const ComputerPlays plays : {ComputerPlays::kPlayer2, ComputerPlays::kPlayer1, ComputerPlays::kBoth}) {
        for (const ComputerLevel level : {ComputerLevel::kEasy, ComputerLevel::kNormal, ComputerLevel::kStrong}) {
            std::printf("%s\n", app::whoPlaysWhom({plays, level}).c_str());
        }
    }
    std::printf("```\n\n");
}

void terminal() {
    std::printf("## Terminal\n\n### vexa --help\n\n```\n%s```\n\n### vexa --version\n\n```\n%s```\n\n",
                helpText().c_str(), versionText().c_str());
    std::printf("### Mistakes in the options (each followed by the usage)\n\n```\n");
    // Each inner list is one wrong command line, run through the real parser so that the messages
    // shown are its own.
    const std::vector<std::vector<const char*>> wrong{
        {"--bogus"}, {"game"}, {"--computer=3"}, {"--computer", "1"}, {"--level"}, {"--level=hard", "--computer"},
        {"--computer-pause"}, {"--computer-pause=11", "--computer"}, {"--lang"}, {"--lang=de"}, {"--level=sterk"}};
    // Copied, because the program's name still has to go in front, where a command line has it.
    for (std::vector<const char*> args : wrong) {
        args.insert(args.begin(), "vexa");
        const CommandLine line = parseCommandLine(static_cast<int>(args.size()), args.data());
        // Keeps the first line, the message itself, and drops the usage after it. If there is no
        // line break, find returns npos and the whole message is kept.
        std::printf("%s\n", line.message.substr(0, line.message.find('\n')).c_str());
    }
    std::printf("```\n\n### vexa --results\n\n```\n");
    saves::History history;
    history.games = {{1798261200, {0, 2}, {120, 98, 36}}, {1798264800, {2, 0}, {7, 864, 216}}};
    // Set so that the text about damaged lines shows too. The empty history further down gives the
    // text for when nothing has been kept.
    history.damagedLines = 1;
    std::printf("%s", saves::describeHistory(history).c_str());
    std::printf("%s", saves::describeHistory({}).c_str());
    std::printf("```\n\n### Messages on stderr\n\nEach after \"vexa: \"; {1}, {2} ... stand for what goes in.\n\n");
    catalogueTable("terminal: messages");
    std::printf("### Faults at the start (no display, too few descriptors, ...)\n\n");
    catalogueTable("terminal: faults");
    std::printf("### Keeping the game (on stderr; on the page in its console)\n\n");
    catalogueTable("terminal: saving");
}

void menuEntry() {
    std::printf("## Menu entry (msgfmt --desktop: the entries without a context)\n\n");
    catalogueTable("", true);
}

}  // namespace

// Prints the sections in a fixed order to stdout, in the language of the first argument or else in
// English.
int main(int argc, char** argv) {
    const std::string language = argc > 1 ? argv[1] : "en";
    const Catalogue* catalogue = findCatalogue(shippedCatalogues(), language);
    // Dutch may go without a catalogue; any other language without one ends here with status 2 and
    // nothing on stdout.
    if (language != kDutch && catalogue == nullptr) {
        std::fprintf(stderr, "vexa_texts: no catalogue for %s (there are: %s)\n", language.c_str(),
                     languageChoices(", ").c_str());
        return 2;
    }
    // Must come before the sections, which take their texts from the language set here.
    speak(catalogue);
    std::printf("# VEXA's texts in %s, as they show\n\nWritten by tools/texts.cpp (`vexa_texts %s`).\n\n",
                language.c_str(), language.c_str());
    rulesPages();
    gameScreen();
    savedGameQuestion();
    startScreen();
    pageAndPlayers();
    terminal();
    // The menu section consists of catalogue entries alone, so it is left out when there is no
    // catalogue.
    if (catalogue != nullptr) menuEntry();
    return 0;
}
