// SPDX-License-Identifier: GPL-2.0-or-later
// The start screen's words and where they stand.
#include "app/start_screen.h"

#include <algorithm>
#include <string>

namespace vexa::app {

namespace {

std::string_view words(std::string_view dutch) { return translated(kStartContext, dutch); }

// Prints centred on a row in one colour.
void printCentred(Framebuffer& screen, int row, std::string_view text, int colour) {
    screen.setColour(colour);
    // Columns count from 1, hence the + 1: of 80 columns "VEXA" takes 39 to 42, with 38 free on
    // each side. An odd space left over falls on the right.
    screen.locate(row, (Framebuffer::kColumns - static_cast<int>(text.size())) / 2 + 1);
    screen.printText(text, false);
}

// The computer's choice on the start screen, as the address offers it.
std::string_view computerChoiceText(ComputerPlays plays) {
    switch (plays) {
        case ComputerPlays::kPlayer1: return words("2  tegen de computer, die begint");
        case ComputerPlays::kBoth: return words("2  de computer tegen zichzelf");
        case ComputerPlays::kNobody:
        case ComputerPlays::kPlayer2: break;
    }
    return words("2  tegen de computer");
}

// Under the computer's choice: its level left of the middle and who begins
// right of it, each with its key, where a tap on its half changes it.
void printComputerSettings(Framebuffer& screen, ComputerPlays plays, ComputerLevel level) {
    // Ends one column before the middle: 16 characters start at column 24 and end at 39. The other
    // part starts at 42, so the parts stay on either side of the border after column 40 that
    // startChangesLevel and startChangesBeginner use for taps.
    const std::string levelPart =
        std::string{kLevelKey} + "  " + std::string(words("niveau: ")) + std::string(words(levelName(level)));
    const std::string beginsPart = std::string{kBeginnerKey} + "  " + std::string(words("begint: ")) +
                                   std::string(plays == ComputerPlays::kPlayer2 ? words("jij") : words("computer"));
    screen.setColour(3);
    screen.locate(kComputerSettingsRow, Framebuffer::kColumns / 2 - static_cast<int>(levelPart.size()));
    screen.printText(levelPart, false);
    screen.locate(kComputerSettingsRow, Framebuffer::kColumns / 2 + 2);
    screen.printText(beginsPart, false);
}

}  // namespace

// Clears and draws the whole screen, so it can be called again after each change of level,
// beginner or language. The rows, keys and yellow choice drawn here must agree with the start...
// functions below, which decide what a press does.
void drawStartScreen(Framebuffer& screen, ComputerPlays offered, ComputerLevel level, bool computerFirst, std::string_view savedGame,
                     std::span<const std::string> lastResults, std::string_view otherLanguage) {
    screen.clear();
    // A double frame in the title colour of the rules pages.
    screen.drawBox(132, 120, 507, 359, 11);
    screen.drawBox(135, 123, 504, 356, 3);
    printCentred(screen, 10, "VEXA", 11);
    printCentred(screen, 12, words("het bordspel met teerlingen"), 7);
    // The choice that any other key takes stands out in yellow.
    const std::string_view computer = computerChoiceText(offered);
    const std::string_view twoPlayers = words(kTwoPlayersText);
    const std::string_view carryOn = words(kCarryOnText);
    const bool saved = !savedGame.empty();
    // The far-away game moves up to 4 when the saved game takes 3; startChoosesFarAway makes the
    // same choice.
    const std::string farAway = std::string(saved ? "4  " : "3  ") + std::string(words(kFarAwayWords));
    // The choices share one left column, so their keys stand under each other, and the longest one
    // is centred: a width of 31 gives column 25. The saved game's line counts only when it is
    // shown.
    const int width = static_cast<int>(std::max(
        {computer.size(), twoPlayers.size(), farAway.size(), saved ? carryOn.size() : std::size_t{0}}));
    const int column = (Framebuffer::kColumns - width) / 2 + 1;
    if (saved) {
        screen.setColour(14);
        screen.locate(kCarryOnRow, column);
        screen.printText(carryOn, false);
        printCentred(screen, 29, savedGame, 7);
    }
    // One choice is yellow: the saved game if there is one, else the computer when computerFirst,
    // else two players. It has to be the one that startCarriesOn and startChoosesComputer give for
    // any other key.
    screen.setColour(saved || computerFirst ? 7 : 14);
    screen.locate(kTwoPlayersRow, column);
    screen.printText(twoPlayers, false);
    screen.setColour(computerFirst && !saved ? 14 : 7);
    screen.locate(kComputerRow, column);
    screen.printText(computer, false);
    printComputerSettings(screen, offered, level);
    screen.setColour(7);
    screen.locate(kFarAwayRow, column);
    screen.printText(farAway, false);
    printCentred(screen, 21,
                 words(saved ? "kies met 1, 2, 3 of 4, of tik of klik erop;" : "kies met 1, 2 of 3, of tik of klik erop;"),
                 14);
    printCentred(screen, 22, words("RETURN kiest de gele keuze"), 14);
    if (!lastResults.empty()) {
        printCentred(screen, 24, words("laatste uitslagen (speler 1 - speler 2)"), 3);
        // Stops at four, on rows 25 to 28, since row 29 holds the saved game's description.
        for (std::size_t i = 0; i < lastResults.size() && i < 4; ++i) {
            printCentred(screen, 25 + static_cast<int>(i), lastResults[i], 7);
        }
    }
    // Above the frame: the language the key or a click switches to, in its own words.
    if (!otherLanguage.empty()) {
        const std::string line = std::string{kLanguageKey} + "  " + std::string{otherLanguage};
        printCentred(screen, kLanguageRow, line, 7);
    }
}

// Adding 'a' - 'A' (32) gives the small letter: 'L' is 76, 'l' 108.
bool startSwitchesLanguage(int key, int row) {
    return key == kLanguageKey || key == kLanguageKey + ('a' - 'A') || row == kLanguageRow;
}

// On the settings row a tap in columns 1 to 40 is the level's and from 41 on
// startChangesBeginner's, so no tap there changes both.
bool startChangesLevel(int key, int row, int column) {
    return key == kLevelKey || key == kLevelKey + ('a' - 'A') ||
           (row == kComputerSettingsRow && column <= Framebuffer::kColumns / 2);
}

bool startChangesBeginner(int key, int row, int column) {
    return key == kBeginnerKey || key == kBeginnerKey + ('a' - 'A') ||
           (row == kComputerSettingsRow && column > Framebuffer::kColumns / 2);
}

// Anything but kPlayer2 gives kPlayer2, so two calls from kPlayer2 lead back to it.
ComputerPlays otherBeginner(ComputerPlays plays) {
    return plays == ComputerPlays::kPlayer2 ? ComputerPlays::kPlayer1 : ComputerPlays::kPlayer2;
}

// No catalogue means Dutch, the language of the texts in the code. A catalogue that does not
// translate its own name is shown by its `language` instead.
std::string_view languageName(const Catalogue* catalogue) {
    return catalogue == nullptr ? kDutchName : lookUp(*catalogue, kLanguageNameContext, kDutchName).value_or(catalogue->language);
}

// Ask this first: startCarriesOn would also say yes to key 4 and to this row, and
// startChoosesComputer would give its default for them.
bool startChoosesFarAway(int key, int row, bool savedGame) {
    return key == (savedGame ? '4' : '3') || row == kFarAwayRow;
}

// Works by exclusion, so it only makes sense with a saved game on the screen and after
// startChoosesFarAway has said no.
bool startCarriesOn(int key, int row) {
    return key != '1' && key != '2' && row != kTwoPlayersRow && row != kComputerRow;
}

// The key and row of two players are tested first, then those of the computer; whatever is left
// falls to the yellow choice. So key 1 wins even when the row is the computer's.
bool startChoosesComputer(int key, int row, bool computerFirst) {
    if (key == '1' || row == kTwoPlayersRow) return false;
    if (key == '2' || row == kComputerRow) return true;
    return computerFirst;
}

}  // namespace vexa::app
