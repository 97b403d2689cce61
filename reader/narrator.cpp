// SPDX-License-Identifier: GPL-2.0-or-later
// The reader's sentences, from the state and the moves' outcomes.
#include "reader/narrator.h"

#include <array>

#include "platform/code_page_437.h"
#include "words/words.h"

namespace vexa::reader {

namespace {

// Turns game events into spoken sentences and hands them to the callback in tell_. Each Narrator
// method builds its text from the state or the move's outcome, with words() translating the Dutch
// sentence and filling in its values, and say() passes it on as speech. Where the board is new,
// has changed or is final, the method also sends boardAsText(), which replaces nothing in the
// spoken text. The one thing remembered between events is choiceMove_, which boardShown() resets
// and choiceShown() uses to tell a new turn from a swap.
std::string number(int value) { return std::to_string(value); }

// A screen row as words: code page 437 to UTF-8, box drawing and rules of
// dashes to spaces, spaces run together and trimmed.
std::string rowWords(std::string_view row) {
    std::string out;
    // A gap still owed: it is written only when another visible character follows, so gaps at
    // either end of the row vanish.
    bool space = false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const auto byte = static_cast<unsigned char>(row[i]);
        char32_t c = kCp437Typed[byte];
        // A dash counts as part of a rule only beside another dash: "a -- b" becomes "a b", but
        // "a-b" keeps its dash.
        if (c == '-' && ((i + 1 < row.size() && row[i + 1] == '-') || (i > 0 && row[i - 1] == '-'))) c = ' ';
        if (c == 0 || c == ' ' || c == 0xA0) {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        appendUtf8(out, c);
    }
    return out;
}

// Key names go into the sentences as values, so they are the same in each language.
std::string confirmKeyName(int player) { return player == 1 ? "RETURN" : "TAB"; }

// "speelvak 3, lijn 5" for the assignment shown.
std::string assignment(int square, int line) {
    return words("speelvak {1}, lijn {2}", {number(square), number(line)});
}

std::string scoresNow(const GameState& state) {
    return words("Stand: speler 1 {1}, speler 2 {2}.", {number(state.scores(1)), number(state.scores(2))});
}

// Gives the Dutch word, which the caller still has to pass through words(). A value that is
// neither occupied nor blocked reads as free.
std::string_view cellWord(std::int16_t value) {
    if (value == kOccupied) return "bezet";
    if (value == kBlocked) return "geblokkeerd";
    return "vrij";
}

std::string blockedLine(const BlockedLine& line) {
    // One cell is enough to name the line: a row shares its square and row number, a column its
    // square and column number, and a pillar its row and column across the squares.
    const CellPosition& first = line.cells[0];
    switch (line.kind) {
        case BlockedLine::Kind::kRow:
            return words("Rij {1} van speelvak {2} is vol en geblokkeerd: {3} punten voor speler 2.",
                         {number(first.row), number(first.square), number(line.points)});
        case BlockedLine::Kind::kColumn:
            return words("Kolom {1} van speelvak {2} is vol en geblokkeerd: {3} punten voor speler 1.",
                         {number(first.column), number(first.square), number(line.points)});
        // Leaves the switch for the pillar's sentence below, which also gives the function a
        // return on every path.
        case BlockedLine::Kind::kPillar: break;
    }
    return words("De zuil op rij {1}, kolom {2} is vol en geblokkeerd: {3} punten voor de bank.",
                 {number(first.row), number(first.column), number(line.points)});
}

}  // namespace

std::string words(std::string_view dutch, std::initializer_list<std::string_view> values) {
    return translated(kReaderContext, dutch, values);
}

std::string screenText(const Framebuffer& screen, int first, int last, Rows rows) {
    std::string out;
    const auto endSentence = [&out] {
        // Empty text counts as already ended, so a screen with only blank rows gives an empty
        // string and not a lone full stop.
        const char end = out.empty() ? '.' : out.back();
        if (end != '.' && end != ':' && end != ';' && end != ',' && end != '!' && end != '?') out += '.';
    };
    for (int row = first; row <= last; ++row) {
        const std::string line = rowWords(screen.textRow(row));
        if (line.empty()) continue;
        if (!out.empty()) {
            // Parted rows "A", "B:" and "C" become "A. B: C."; as prose they become "A B: C."
            if (rows == Rows::kParted) endSentence();
            out += ' ';
        }
        out += line;
    }
    endSentence();
    return out;
}

std::string boardAsText(const GameState& state) {
    std::string text = words("Het bord.") + '\n' + scoresNow(state);
    for (int s = 1; s <= kPlaySquares; ++s) {
        // Indexed by the cell value itself, so it must stay larger than both kOccupied and
        // kBlocked.
        std::array<int, 13> counts{};
        std::string rows;
        for (int r = 1; r <= kLineCells; ++r) {
            std::string cells;
            bool any = false;
            for (int c = 1; c <= kLineCells; ++c) {
                const std::int16_t value = state.board(s, r, c);
                // Any other value is counted as free, which also keeps the index inside the array.
                counts[static_cast<std::size_t>(value == kOccupied || value == kBlocked ? value : kFree)]++;
                // Set by the first cell that is not free; a row without one is left out of the
                // text but still counted in the square's totals.
                any = any || value != kFree;
                if (c > 1) cells += ", ";
                cells += words(cellWord(value));
            }
            if (any) rows += ' ' + words("Rij {1}: {2}.", {number(r), cells});
        }
        text += '\n' + words("Speelvak {1}: {2} bezet, {3} geblokkeerd, {4} vrij.",
                             {number(s), number(counts[kOccupied]), number(counts[kBlocked]), number(counts[kFree])}) +
                rows;
    }
    for (int p = 1; p <= kPlayers; ++p) {
        std::string balances;
        for (int s = 1; s <= kPlaySquares; ++s) {
            for (int l = 1; l <= kLineCells; ++l) {
                // Balances are kept in cells of the same board; savingsCellOf() finds the one for
                // this player, square and line.
                const CellPosition cell = savingsCellOf(p, s, l);
                const std::int16_t balance = state.board(cell.square, cell.row, cell.column);
                if (balance == 0) continue;
                if (!balances.empty()) balances += "; ";
                balances += words("lijn {1} van speelvak {2}: {3}", {number(l), number(s), number(balance)});
            }
        }
        text += '\n' + words("Spaarvak {1}: {2}.", {number(p), balances.empty() ? words("leeg") : balances});
    }
    return text;
}

std::vector<PageWord> pageWords() {
    // No catalogue means the words are spoken in Dutch, so the language code has to say Dutch too.
    const Catalogue* catalogue = spoken();
    return {
        {"lang", std::string(catalogue != nullptr ? catalogue->language : kDutch)},
        {"heading", words("VEXA, het bordspel met teerlingen")},
        {"log", words("Verloop van het spel")},
        {"boardName", words("Het bord als tekst")},
        {"picture", words("Het speelveld van VEXA, als beeld; wat er gebeurt, staat in het verloop")},
        {"readBoard", words("Bord voorlezen (Control+punt)")},
        {"repeat", words("Laatste melding herhalen (Control+komma)")},
    };
}

// The rows are read as prose, so a sentence that runs over several rows gets no full stop in its
// middle. The last page has its own prompt, since a key there leads to the game.
void Narrator::rulesPageShown(const Framebuffer& screen, int page) {
    // Below the header of pages 2 to 6 (and the title row of page 1), above the prompt.
    say(words("Spelregels, bladzijde {1} van 6.", {number(page)}) + '\n' + screenText(screen, 3, 27, Rows::kProse) +
        '\n' +
        (page < 6 ? words("Een toets: de volgende bladzijde. ESC: naar het spel.") : words("Een toets: naar het spel.")));
}

void Narrator::boardShown(const GameState& state, bool carriedOn) {
    // Forgets the last turn told, so the first choice on this board is told in full even if its
    // move number equals the one remembered.
    choiceMove_ = -1;
    say((carriedOn ? words("Het bewaarde spel gaat verder.") : words("Het spel begint.")) + ' ' +
        words("Speler 1 speelt de kolommen, van onder naar boven, en bevestigt met RETURN; speler 2 speelt de "
              "rijen, van links naar rechts, en bevestigt met TAB. Control+punt leest het bord voor, "
              "Control+komma herhaalt de laatste melding."));
    tell_(Told::kBoard, boardAsText(state));
}

void Narrator::choiceShown(const GameState& state) {
    const int p = state.currentPlayer;
    const bool twin = state.firstDie == state.secondDie;
    const std::string confirm = confirmKeyName(p);
    std::string text;
    if (state.movesLeft != choiceMove_) {
        choiceMove_ = state.movesLeft;
        text = words("Zet {1}, speler {2} is aan zet.", {number(state.movesLeft), number(p)}) + ' ';
        if (twin) {
            text += words("Teerlingen: {1}, dubbel: een extra beurt en één punt. {2} bevestigt; wisselen verandert niets.",
                          {assignment(state.squareDie, state.lineDie), confirm});
        } else {
            // The swap on offer is the same pair of dice with square and line exchanged.
            text += words("Teerlingen: {1}. {2} bevestigt; een andere toets wisselt naar {3}.",
                          {assignment(state.squareDie, state.lineDie), confirm, assignment(state.lineDie, state.squareDie)});
        }
    } else if (twin) {
        text = words("Dubbel: wisselen verandert niets. {1} bevestigt.", {confirm});
    } else {
        text = words("Gewisseld: {1}. {2} bevestigt; een andere toets wisselt terug naar {3}.",
                     {assignment(state.squareDie, state.lineDie), confirm, assignment(state.lineDie, state.squareDie)});
    }
    say(text);
}

void Narrator::stopAsked(const GameState&) {
    say(words("Stoppen? SPACE stopt het spel; een andere toets zegt nee en bevestigt of wisselt dan."));
}

void Narrator::stopDeclined(const GameState&) { say(words("Niet gestopt.")); }

// The player and dice are read from the state after the move, so this must be called before the
// turn passes on or the dice change.
void Narrator::moveShown(const GameState& after, const MoveOutcome& outcome) {
    const int p = after.currentPlayer;
    const CellPosition& cell = outcome.cell;
    std::string text;
    if (outcome.kind == MoveOutcome::Kind::kSaved) {
        // A full balance gives a point instead of growing, so this sentence names no new balance.
        if (outcome.pointInsteadOfBalance) {
            text = words("Speler {1} moet sparen op lijn {2} van speelvak {3}, maar het spaartegoed staat al op 6: "
                         "één punt voor speler {1}.",
                         {number(p), number(after.lineDie), number(after.squareDie)});
        } else {
            text = words("Speler {1} spaart één punt op lijn {2} van speelvak {3}: spaartegoed {4}.",
                         {number(p), number(after.lineDie), number(after.squareDie), number(outcome.balance)});
        }
    } else {
        text = words("Speler {1} zet een stuk in speelvak {2}, rij {3}, kolom {4}.",
                     {number(p), number(cell.square), number(cell.row), number(cell.column)});
        // One move can fill several lines at once; each gets its own sentence, in the order of the
        // outcome.
        for (const BlockedLine& line : outcome.blocked) text += ' ' + blockedLine(line);
    }
    say(text + ' ' + scoresNow(after));
    // Sent after each move, savings included, so that the board read on request is never a move
    // behind.
    tell_(Told::kBoard, boardAsText(after));
}

void Narrator::totalsShown(const GameState& state) {
    tell_(Told::kBoard, boardAsText(state));
    // Who won first: the picture shows only the numbers.
    const int first = state.scores(1);
    const int second = state.scores(2);
    // Only the two players are compared: with 40, 38 and 50 for the bank, player 1 wins.
    const std::string winner =
        words(first > second ? "speler 1 wint" : second > first ? "speler 2 wint" : "gelijkspel", {});
    say(words("Einde van het spel: {1}. Totalen: speler 1 {2}, speler 2 {3}, bank {4}. Een toets sluit af.",
              {winner, number(first), number(second), number(state.scores(3))}));
    // Comes last, after the spoken totals that tell the player a key will close the game. It is a
    // bare signal and carries no text.
    tell_(Told::kAnyKeyEnds, {});
}

void Narrator::gameStopped() { say(words("Het spel is gestopt.")); }

}  // namespace vexa::reader
