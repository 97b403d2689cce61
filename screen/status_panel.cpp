// SPDX-License-Identifier: GPL-2.0-or-later
// Printing the status panel. Every row overwrites itself in place: the panel
// is never cleared, and the number format's trailing space covers the last
// digit of a longer previous value.
#include "screen/status_panel.h"

#include "platform/console.h"
#include "screen/board.h"
#include "words/words.h"

namespace vexa {

namespace {

void printLabelled(Console& console, int row, int column, int colour, std::string_view label,
                   int value) {
    console.setColour(colour);
    console.locate(row, column);
    console.printText(label, false);
    console.printNumber(value, true);
}

std::string_view panelText(std::string_view dutch) { return translated(kStatusContext, dutch); }

}  // namespace

void refreshStatusPanel(Console& console, const GameState& state) {
    console.setColour(6);
    console.locate(22, 38);
    console.printText(panelText(kPanelHeader), true);
    printLabelled(console, 26, 38, playerColour(2), "---------VEXA---------       2 : ",
                  state.scores(2));
    printLabelled(console, 24, 38, playerColour(1), "---------VEXA---------       1 : ",
                  state.scores(1));
    printLabelled(console, 24, 1, playerColour(state.currentPlayer), panelText(kPlayerLabel),
                  state.currentPlayer);
    printLabelled(console, 22, 1, 6, panelText(kMoveLabel), state.movesLeft);
}

void showDiceLine(Console& console, int squareDie, int lineDie) {
    console.setColour(14);
    console.locate(26, 1);
    console.printText(panelText(kDiceLabel), false);
    console.printNumber(squareDie, false);
    console.printText(" - ", false);
    console.printNumber(lineDie, true);
}

int diceDigitsColumn() {
    // The line is the label, " d ", " - ", " d " and the line end: the
    // digits stand 2 and 8 columns after the label.
    return static_cast<int>(panelText(kDiceLabel).size()) + 2;
}

void showRollingDice(Console& console, int digits, int squareDie, int lineDie) {
    const char square = static_cast<char>('0' + squareDie);
    const char line = static_cast<char>('0' + lineDie);
    console.locate(26, digits);
    console.printText(std::string_view(&square, 1), false);
    console.locate(26, digits + 6);
    // The trailing space after it is as showDiceLine left it; the line end
    // then leaves the cursor where showDiceLine's does.
    console.printText(std::string_view(&line, 1), true);
}

void showInstructionLine(Console& console) {
    console.setColour(7);
    console.locate(28, 1);
    console.printText(panelText(kInstructionLine), true);
    console.setColour(15);
}

void showFinalTotals(Console& console, const GameState& state) {
    // No colour of its own: every way to the end leaves white current.
    const auto total = [&](int row, std::string_view label, int value) {
        console.locate(row, 62);
        console.printText(translated(kTotalsContext, label), false);
        console.printNumber(value, true);
    };
    total(27, kTotal2Label, state.scores(2));
    total(25, kTotal1Label, state.scores(1));
    total(23, kBankLabel, state.scores(kBank));
}

}  // namespace vexa
