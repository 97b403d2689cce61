// SPDX-License-Identifier: GPL-2.0-or-later
// The reader's words against the game: whole games on the headless backend,
// each move's sentence and the board as text read back and held against the
// states the flow hands its own move observer, not against the narrator's
// working.
#include "reader/narrator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "computer/play.h"
#include "flow/program.h"
#include "platform/headless/headless_backend.h"
#include "rules/move_resolution.h"
#include "tests/golden/replay.h"
#include "tests/support/languages.h"

namespace vexa::reader {
namespace {

// Plays whole games on a headless backend with a Narrator listening, and checks its Dutch
// sentences against game states recorded apart from it. playTold drives a game with scripted keys
// and files each text as a Said, with an index tying a move's state to its sentence. boardFromText
// parses the board text back into a GameState, so text and state can be compared with plain
// equality. Later tests use the same pieces for fixture boards, other languages and a computer
// opponent; the last replays recorded traces to show that listening changes no event.
struct Said {
    Told told;
    std::string text;
};

// Every row, column and pillar, as its cells.
std::vector<std::vector<CellPosition>> everyLine() {
    // Six values of a times six of b, with three lines for each pair, give 108 lines. The savings
    // squares 7 and 8 are in none of them, since a pillar runs through squares 1 to 6 only.
    std::vector<std::vector<CellPosition>> lines;
    for (int a = 1; a <= kLineCells; ++a) {
        for (int b = 1; b <= kLineCells; ++b) {
            // Row b and column b of square a; the pillar (a, b).
            std::vector<CellPosition> row, column, pillar;
            for (int k = 1; k <= kLineCells; ++k) {
                row.push_back({a, b, k});
                column.push_back({a, k, b});
                pillar.push_back({k, a, b});
            }
            lines.push_back(row);
            lines.push_back(column);
            lines.push_back(pillar);
        }
    }
    return lines;
}

int blockedLines(const GameState& state) {
    // The geometry is the same for every state, so the list is built on the first call and kept.
    static const auto lines = everyLine();
    int count = 0;
    for (const auto& line : lines) {
        bool all = true;
        // A cell lies on a row, a column and a pillar, so one blocked cell can count towards three
        // lines. Five blocked cells and one occupied cell do not make a line.
        for (const CellPosition& c : line) all = all && state.board(c.square, c.row, c.column) == kBlocked;
        count += all ? 1 : 0;
    }
    return count;
}

// A game played to its end (or stopped), with what the reader was told and
// the state after each move as the flow's move observer saw it.
struct ToldGame {
    std::vector<Said> said;
    // Copies, one for each call of the move observer; entry i belongs to move i + 1 and to
    // moveSaid[i].
    std::vector<GameState> afterMoves;
    // Index into `said` of the sentence told for each move.
    std::vector<std::size_t> moveSaid;
    // Taken after the game has ended, so it also holds what happened to the state after the last
    // move, such as the totals, which no entry of afterMoves shows.
    GameState last{};
};

// Keys: through every rules page, then mostly the mover's confirm key, a swap
// every third turn, on move 200 ESC declined with a letter (which swaps), and
// with `stopAt` ESC and SPACE on that move.
ToldGame playTold(int stopAt = 0) {
    ToldGame game;
    HeadlessConsole run;
    Narrator narrator([&game](Told told, const std::string& text) {
        game.said.push_back({told, text});
    });
    // Declared after the narrator it is given, and so destroyed before it.
    const ListeningToGame listening(narrator);
    GameState state{};
    int presses = 0;
    // A rules page's prompt blinks on the clock: one key for each page.
    run.backend.setOnQuietWait([&] {
        // movesLeft is 0 until the game is set up, which marks the rules pages. Both queues must
        // be empty before another key goes in, or a spare key would run on into the next page.
        if (state.movesLeft == 0 && run.backend.pendingPresses() == 0 && run.console.keyboard().waiting() == 0) {
            run.backend.press("x");
        }
    });
    run.backend.setOnIdle([&] {
        ++presses;
        // beginNextTurn leaves movesLeft at 0 when the turns are used up. Because this case
        // returns first, the default stopAt of 0 never matches below and the game is played out.
        if (state.movesLeft < 1) {
            run.backend.press("x");  // the totals end
            return;
        }
        if (state.movesLeft == stopAt) {
            run.backend.press("\x1b");
            // SPACE stops the game only as the answer to the question ESC raises; without the ESC
            // before it, it would be taken as a swap.
            run.backend.press(" ");
            return;
        }
        if (state.movesLeft == 200 && presses % 7 == 0) {
            run.backend.press("\x1b");
            run.backend.press("q");
            return;
        }
        // The press count rises with each idle call, so a swap on an even press is followed by a
        // confirm on the next, odd one. If press 4 falls on movesLeft 213 it sends t, and press 5
        // then confirms. Without the parity test such a turn would swap for ever.
        const bool swap = state.movesLeft % 3 == 0 && presses % 2 == 0;
        // These are the confirm keys setUpGame hands out, RETURN for player 1 and TAB for player
        // 2. The other player's key would count as a swap.
        run.backend.press(swap ? "t" : state.currentPlayer == 1 ? "\r" : "\t");
    });
    try {
        runGame(run.console, state, [&](const GameState& after) {
            game.afterMoves.push_back(after);
            // The move's sentence is the last thing said before the board.
            std::size_t at = game.said.size();
            while (at > 0 && game.said[at - 1].told != Told::kSay) --at;
            game.moveSaid.push_back(at - 1);
        });
    } catch (const ProgramExit&) {
    }
    game.last = state;
    return game;
}

// The board as the text tells it: every play cell and savings balance.
GameState boardFromText(const std::string& text) {
    // Starts as all zeros, so a row or a savings balance the text leaves out reads as free or 0. A
    // wrong omission therefore shows up when the caller compares boards.
    GameState read{};
    static const std::regex square("Speelvak (\\d): (\\d+) bezet, (\\d+) geblokkeerd, (\\d+) vrij\\.([^\n]*)");
    static const std::regex row(" Rij (\\d): ([a-z, ]+)\\.");
    static const std::regex savings("Spaarvak (\\d): ([^\n]*)\\.");
    static const std::regex balance("lijn (\\d) van speelvak (\\d): (\\d)");
    for (std::sregex_iterator m(text.begin(), text.end(), square), end; m != end; ++m) {
        const int s = std::stoi((*m)[1]);
        const std::string rows = (*m)[5];
        // Occupied, blocked and free, in the order of the numbers in the square's heading. They
        // are counted from the cells read, so the heading is checked against its own rows.
        int counted[3] = {0, 0, 0};
        for (std::sregex_iterator r(rows.begin(), rows.end(), row); r != end; ++r) {
            const std::string cells = (*r)[2];
            static const std::regex cell("bezet|geblokkeerd|vrij");
            int c = 1;
            for (std::sregex_iterator w(cells.begin(), cells.end(), cell); w != end; ++w, ++c) {
                const std::string word = (*w)[0];
                read.board(s, std::stoi((*r)[1]), c) = word == "bezet" ? kOccupied : word == "geblokkeerd" ? kBlocked : kFree;
            }
            // c starts at 1 and moves on after each word, so a full row of six cells leaves it at
            // 7.
            EXPECT_EQ(c, 7) << "row " << (*r)[1] << " of square " << s << ": " << cells;
        }
        for (int r = 1; r <= kLineCells; ++r) {
            for (int c = 1; c <= kLineCells; ++c) {
                const std::int16_t v = read.board(s, r, c);
                counted[v == kOccupied ? 0 : v == kBlocked ? 1 : 2]++;
            }
        }
        EXPECT_EQ(std::stoi((*m)[2]), counted[0]) << "square " << s;
        EXPECT_EQ(std::stoi((*m)[3]), counted[1]) << "square " << s;
        EXPECT_EQ(std::stoi((*m)[4]), counted[2]) << "square " << s;
    }
    for (std::sregex_iterator m(text.begin(), text.end(), savings), end; m != end; ++m) {
        const int p = std::stoi((*m)[1]);
        const std::string list = (*m)[2];
        for (std::sregex_iterator b(list.begin(), list.end(), balance); b != end; ++b) {
            const CellPosition cell = savingsCellOf(p, std::stoi((*b)[2]), std::stoi((*b)[1]));
            read.board(cell.square, cell.row, cell.column) = static_cast<std::int16_t>(std::stoi((*b)[3]));
        }
    }
    return read;
}

// Compares each state with the one before it to find what the move did, then requires the sentence
// to name that same change. The narrator's own account of the outcome is never used as the
// measure.
TEST(Narrator, EveryMoveOfAWholeGameIsToldAsTheBoardChanged) {
    const ToldGame game = playTold();
    ASSERT_EQ(game.afterMoves.size(), 216u);
    // A zeroed board is the empty board of the start, so the first move can be compared like the
    // others.
    GameState before{};
    int cellsTold = 0, savesTold = 0, blocksTold = 0;
    static const std::regex taken("^Speler (\\d) zet een stuk in speelvak (\\d), rij (\\d), kolom (\\d)\\.");
    static const std::regex saved("^Speler (\\d) spaart één punt op lijn (\\d) van speelvak (\\d): spaartegoed (\\d)\\.");
    static const std::regex atSix("^Speler (\\d) moet sparen op lijn (\\d) van speelvak (\\d), maar");
    static const std::regex blocked("is vol en geblokkeerd: 6 punten");
    static const std::regex scores("Stand: speler 1 (\\d+), speler 2 (\\d+)\\.$");
    for (std::size_t i = 0; i < game.afterMoves.size(); ++i) {
        const GameState& after = game.afterMoves[i];
        const std::string& text = game.said[game.moveSaid[i]].text;
        SCOPED_TRACE("move " + std::to_string(i + 1) + ": " + text);
        std::smatch m;
        // Which cells the move changed, from the two states alone.
        std::vector<CellPosition> freed, raised;
        for (int s = 1; s <= kSquares; ++s) {
            for (int r = 1; r <= kLineCells; ++r) {
                for (int c = 1; c <= kLineCells; ++c) {
                    const auto was = before.board(s, r, c), now = after.board(s, r, c);
                    // Despite its name, `freed` collects play cells that were free and no longer
                    // are. Any value other than kFree counts, because a piece that completes a
                    // line is blocked at once and never shows as occupied.
                    if (s <= kPlaySquares && was == kFree && now != kFree) freed.push_back({s, r, c});
                    if (s > kPlaySquares && now != was) raised.push_back({s, r, c});
                }
            }
        }
        if (std::regex_search(text, m, taken)) {
            ++cellsTold;
            // The player changes at the start of a turn, not at its end, so the state after a move
            // still names the one who made it.
            EXPECT_EQ(std::stoi(m[1]), after.currentPlayer);
            ASSERT_EQ(freed.size(), 1u);
            EXPECT_EQ(freed[0], (CellPosition{std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])}));
            EXPECT_TRUE(raised.empty());
        } else if (std::regex_search(text, m, saved)) {
            ++savesTold;
            EXPECT_TRUE(freed.empty());
            ASSERT_EQ(raised.size(), 1u);
            EXPECT_EQ(raised[0], savingsCellOf(std::stoi(m[1]), std::stoi(m[3]), std::stoi(m[2])));
            EXPECT_EQ(after.board(raised[0].square, raised[0].row, raised[0].column), std::stoi(m[4]));
        } else if (std::regex_search(text, m, atSix)) {
            ++savesTold;
            EXPECT_TRUE(freed.empty());
            // At the cap of 6 the balance stays put and the save earns a point, so neither list
            // may hold a cell; the check below confirms that the balance really stands at 6.
            EXPECT_TRUE(raised.empty());
            const CellPosition cell = savingsCellOf(std::stoi(m[1]), std::stoi(m[3]), std::stoi(m[2]));
            EXPECT_EQ(after.board(cell.square, cell.row, cell.column), 6);
        } else {
            ADD_FAILURE() << "no move told";
        }
        // The distance from the first match to the end iterator is the number of lines the
        // sentence reports as blocked. A piece that completes a row and a pillar must give 2, the
        // same as the rise in blockedLines.
        const auto told = std::distance(std::sregex_iterator(text.begin(), text.end(), blocked), std::sregex_iterator());
        EXPECT_EQ(told, blockedLines(after) - blockedLines(before));
        blocksTold += static_cast<int>(told);
        ASSERT_TRUE(std::regex_search(text, m, scores));
        EXPECT_EQ(std::stoi(m[1]), after.scores(1));
        EXPECT_EQ(std::stoi(m[2]), after.scores(2));
        // The board as text, told right after the move, is the board.
        ASSERT_LT(game.moveSaid[i] + 1, game.said.size());
        // The board text must follow its sentence directly; the index one past the sentence is
        // what the comparison below relies on.
        ASSERT_EQ(game.said[game.moveSaid[i] + 1].told, Told::kBoard);
        EXPECT_EQ(boardFromText(game.said[game.moveSaid[i] + 1].text).board, after.board);
        before = after;
    }
    // The game had all three kinds, or the test says nothing of them.
    EXPECT_GT(cellsTold, 100);
    EXPECT_GT(savesTold, 0);
    EXPECT_GT(blocksTold, 10);
    // The totals, once, with any key ending the program after them.
    ASSERT_GE(game.said.size(), 2u);
    EXPECT_EQ(game.said.back().told, Told::kAnyKeyEnds);
    // The last text is the kAnyKeyEnds one, so the totals stand just before it.
    const std::string& totals = game.said[game.said.size() - 2].text;
    const int first = game.last.scores(1);
    const int second = game.last.scores(2);
    const std::string winner = first > second ? "speler 1 wint" : second > first ? "speler 2 wint" : "gelijkspel";
    EXPECT_EQ(totals, "Einde van het spel: " + winner + ". Totalen: speler 1 " + std::to_string(first) + ", speler 2 " +
                          std::to_string(second) + ", bank " + std::to_string(game.last.scores(3)) +
                          ". Een toets sluit af.");
    {
        // In English too, the winner first.
        const testing::Speaking english{"en"};
        std::vector<std::string> told;
        Narrator narrator([&told](Told, const std::string& text) { told.push_back(text); });
        // Called directly with the final state of the game already played, so the English wording
        // is checked against the same scores without playing again.
        narrator.totalsShown(game.last);
        const std::string won = first > second ? "player 1 wins" : second > first ? "player 2 wins" : "a draw";
        EXPECT_NE(std::find(told.begin(), told.end(),
                            "Game over: " + won + ". Totals: player 1 " + std::to_string(first) + ", player 2 " +
                                std::to_string(second) + ", bank " + std::to_string(game.last.scores(3)) +
                                ". Press any key to close."),
                  told.end());
    }
}

TEST(Narrator, TheRulesPagesTheDiceTheSwapAndTheStopQuestionAreToldAsShown) {
    // Stopping at 190 leaves a game with choices, swaps and the stop question, but no totals.
    const ToldGame game = playTold(190);
    std::vector<std::string> says;
    for (const Said& s : game.said) {
        if (s.told == Told::kSay) says.push_back(s.text);
    }
    // The six rules pages, each with its number and its own first words.
    for (int page = 1; page <= 6; ++page) {
        SCOPED_TRACE(page);
        ASSERT_GE(says.size(), 7u);
        // rfind with position 0 can match only at the very start, so a result of 0 means the text
        // begins with these words.
        EXPECT_EQ(says[static_cast<std::size_t>(page - 1)].rfind("Spelregels, bladzijde " + std::to_string(page) + " van 6.\n", 0), 0u);
    }
    EXPECT_NE(says[0].find("Welkom in VEXA ! VEXA is een bordspel met teerlingen voor twee spelers."), std::string::npos) << says[0];
    EXPECT_NE(says[5].find("Veel VEXAistisch plezier!"), std::string::npos) << says[5];
    EXPECT_EQ(says[5].find("--"), std::string::npos) << says[5];
    EXPECT_EQ(says[6].rfind("Het spel begint.", 0), 0u);
    // Every choice: its turn, the dice of that state and what a swap makes of them.
    static const std::regex first("^Zet (\\d+), speler (\\d) is aan zet\\. Teerlingen: speelvak (\\d), lijn (\\d)");
    static const std::regex swapped("^Gewisseld: speelvak (\\d), lijn (\\d)\\. (RETURN|TAB) bevestigt; een andere toets wisselt terug naar speelvak (\\d), lijn (\\d)\\.$");
    int turns = 0, swaps = 0;
    std::smatch m;
    // The square and line last told for the current turn; each swap is checked against it and then
    // replaces it.
    std::pair<int, int> shown{0, 0};
    for (const std::string& s : says) {
        if (std::regex_search(s, m, first)) {
            ++turns;
            shown = {std::stoi(m[3]), std::stoi(m[4])};
            // With equal dice a swap changes nothing, so the offer to swap is looked for only when
            // the text does not mention a double.
            if (s.find("dubbel") == std::string::npos) {
                EXPECT_NE(s.find("een andere toets wisselt naar speelvak " + std::to_string(shown.second) + ", lijn " +
                                 std::to_string(shown.first) + "."),
                          std::string::npos)
                    << s;
            }
        } else if (std::regex_search(s, m, swapped)) {
            ++swaps;
            EXPECT_EQ(std::make_pair(std::stoi(m[1]), std::stoi(m[2])), std::make_pair(shown.second, shown.first)) << s;
            EXPECT_EQ(std::make_pair(std::stoi(m[4]), std::stoi(m[5])), shown) << s;
            shown = {std::stoi(m[1]), std::stoi(m[2])};
        }
    }
    // The turns from 216 down to 190 make 27 choices. The last is told but stopped before it is
    // played, so the moves counted at the end are 26.
    EXPECT_EQ(turns, 216 - 190 + 1);
    EXPECT_GT(swaps, 3);
    // Each move's dice are the ones its turn told last.
    for (std::size_t i = 0; i < game.afterMoves.size(); ++i) {
        const GameState& after = game.afterMoves[i];
        std::size_t at = game.moveSaid[i];
        // Goes back from the move's sentence to the nearest text that tells an assignment, passing
        // over anything said between the choice and the move.
        while (at > 0 && game.said[at].text.rfind("Zet ", 0) != 0 && game.said[at].text.rfind("Gewisseld", 0) != 0 &&
               game.said[at].text.rfind("Dubbel", 0) != 0) {
            --at;
        }
        const std::string& choice = game.said[at].text;
        const std::string assignment = "speelvak " + std::to_string(after.squareDie) + ", lijn " + std::to_string(after.lineDie);
        // A turn or swap text must carry the dice that were played; a text that opens with Dubbel
        // is accepted on that opening alone.
        EXPECT_TRUE(choice.find("Teerlingen: " + assignment) != std::string::npos ||
                    choice.rfind("Gewisseld: " + assignment, 0) == 0 || choice.rfind("Dubbel", 0) == 0)
            << "move " << i + 1 << ": " << choice;
    }
    // The question, the way out, and nothing after it but the end.
    ASSERT_GE(says.size(), 2u);
    EXPECT_EQ(says[says.size() - 2], "Stoppen? SPACE stopt het spel; een andere toets zegt nee en bevestigt of wisselt dan.");
    EXPECT_EQ(says.back(), "Het spel is gestopt.");
    EXPECT_EQ(game.afterMoves.size(), static_cast<std::size_t>(216 - 190));
}

// Plays the same scripted game once in each language and compares the texts by position. The first
// entry of everyLanguage has to be Dutch, since the others are measured against told[0].
TEST(Narrator, EveryTextIsInTheSpokenLanguage) {
    std::vector<std::vector<Said>> told;
    for (const std::string& language : testing::everyLanguage()) {
        const testing::Speaking speaking(language);
        told.push_back(playTold(150).said);
    }
    for (std::size_t l = 1; l < told.size(); ++l) {
        // Comparing index by index makes sense only if both games said equally many things, so a
        // difference ends the test here.
        ASSERT_EQ(told[l].size(), told[0].size());
        for (std::size_t i = 0; i < told[0].size(); ++i) {
            if (told[0][i].told == Told::kAnyKeyEnds) continue;
            // Each text, and each of its sentences, other than the Dutch.
            EXPECT_NE(told[l][i].text, told[0][i].text) << told[0][i].text;
            for (const char* dutch : {"speler", "speelvak", "Teerlingen", "bezet", "vrij", "bevestigt", "Stand"}) {
                EXPECT_EQ(told[l][i].text.find(dutch), std::string::npos) << dutch << " in " << told[l][i].text;
            }
        }
    }
    for (const std::string& language : testing::everyLanguage()) {
        const testing::Speaking speaking(language);
        for (const PageWord& word : pageWords()) EXPECT_FALSE(word.text.empty()) << word.name;
        if (language != kDutch) {
            // The first page word is the language's own code, such as en.
            EXPECT_EQ(pageWords().front().text, language);
        }
    }
}

// A move on a fixture board: what the narrator says of its outcome.
struct MoveCase {
    const char* name;
    std::function<void(GameState&)> board;  // the board before; the mover and the dice
    std::string said;
};

// Builds one board for each outcome and resolves a single move on it without screen or keys, so
// the exact sentence, points included, can be written out.
TEST(Narrator, AMoveIsToldWithEachOfItsOutcomes) {
    const MoveCase cases[] = {
        {"the first blocked cell saves",
         [](GameState& s) {
             s.currentPlayer = 2;
             s.squareDie = 5;
             s.lineDie = 1;
             s.board(5, 1, 1) = kBlocked;
         },
         "Speler 2 spaart één punt op lijn 1 van speelvak 5: spaartegoed 1. Stand: speler 1 0, speler 2 0."},
        {"a save on a balance of 6 is a point",
         [](GameState& s) {
             s.currentPlayer = 1;
             s.squareDie = 2;
             s.lineDie = 3;
             s.lineStatus(1, 2, 3) = kBlockedLine;
             s.board(8, 2, 3) = 6;
         },
         "Speler 1 moet sparen op lijn 3 van speelvak 2, maar het spaartegoed staat al op 6: één punt voor "
         "speler 1. Stand: speler 1 1, speler 2 0."},
        {"one piece fills a row, a column and a pillar",
         [](GameState& s) {
             s.currentPlayer = 1;
             s.squareDie = 3;
             s.lineDie = 4;
             // Fills the row, column and pillar through square 3, row 2, column 4, five cells
             // each, and leaves only that crossing free. The one piece then completes all three:
             // the row pays player 2, the column player 1 and the pillar the bank, 6 points each.
             for (int k = 1; k <= kLineCells; ++k) {
                 if (k != 4) s.board(3, 2, k) = kOccupied;
                 if (k != 2) s.board(3, k, 4) = kOccupied;
                 if (k != 3) s.board(k, 2, 4) = kOccupied;
             }
         },
         "Speler 1 zet een stuk in speelvak 3, rij 2, kolom 4. Rij 2 van speelvak 3 is vol en geblokkeerd: 6 "
         "punten voor speler 2. Kolom 4 van speelvak 3 is vol en geblokkeerd: 6 punten voor speler 1. De zuil op "
         "rij 2, kolom 4 is vol en geblokkeerd: 6 punten voor de bank. Stand: speler 1 6, speler 2 6."},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        GameState state{};
        setUpGame(state);
        // The fixture comes after setUpGame, which would otherwise set the mover back to player 2
        // and clear the scores, and before startWalk, so that the walk begins with the case's
        // dice.
        c.board(state);
        startWalk(state);
        const MoveOutcome outcome = resolveMove(state);
        std::vector<Said> said;
        Narrator narrator([&said](Told told, const std::string& text) { said.push_back({told, text}); });
        narrator.moveShown(state, outcome);
        ASSERT_EQ(said.size(), 2u);
        EXPECT_EQ(said[0].text, c.said);
        EXPECT_EQ(boardFromText(said[1].text).board, state.board);
    }
}

// Passes every moment on to the narrator, and keeps the state after each move.
struct Tee final : GameListener {
    explicit Tee(Narrator& to) : narrator(to) {}
    void rulesPageShown(const Framebuffer& screen, int page) override { narrator.rulesPageShown(screen, page); }
    void boardShown(const GameState& state, bool carriedOn) override {
        onBoard = true;
        narrator.boardShown(state, carriedOn);
    }
    void choiceShown(const GameState& state) override { narrator.choiceShown(state); }
    void stopAsked(const GameState& state) override { narrator.stopAsked(state); }
    void stopDeclined(const GameState& state) override { narrator.stopDeclined(state); }
    void moveShown(const GameState& after, const MoveOutcome& outcome) override {
        // Kept before the narrator speaks, so the n-th entry matches the n-th move sentence.
        moves.push_back(after);
        narrator.moveShown(after, outcome);
    }
    void totalsShown(const GameState& state) override { narrator.totalsShown(state); }
    void gameStopped() override { narrator.gameStopped(); }

    // Held by reference, so the narrator must outlive the Tee.
    Narrator& narrator;
    bool onBoard = false;
    std::vector<GameState> moves;
};

TEST(Narrator, AWholeGameAgainstTheComputerIsToldMoveByMove) {
    HeadlessBackend backend;
    std::vector<Said> said;
    std::vector<std::size_t> moveSaid;
    Narrator narrator([&](Told told, const std::string& text) {
        // This game has no move observer to mark the sentences, so a move is recognised by its
        // board text arriving straight after a text that begins with Speler. The board is not yet
        // stored, so the sentence is the last entry and its board lands one index later.
        if (told == Told::kBoard && !said.empty() && said.back().text.rfind("Speler ", 0) == 0) {
            moveSaid.push_back(said.size() - 1);
        }
        said.push_back({told, text});
    });
    Tee tee(narrator);
    const ListeningToGame listening(tee);
    // ESC during the first page skips the rules; the person here confirms his
    // own choices with RETURN, and a key ends the totals.
    bool skipped = false;
    backend.setOnQuietWait([&] {
        // Sent once only: at a choice, ESC would ask the stop question instead.
        if (!skipped) backend.press("\x1b");
        skipped = true;
    });
    backend.setOnIdle([&] { backend.press("\r"); });
    ComputerOption option;
    option.plays = ComputerPlays::kPlayer2;
    option.level = ComputerLevel::kEasy;
    Seats seats = computer::seatsFor(option);
    try {
        runGameWithSeats(backend, seats);
    } catch (const ProgramExit&) {
    }
    ASSERT_EQ(tee.moves.size(), 216u);
    ASSERT_EQ(moveSaid.size(), 216u);
    int computerMoves = 0;
    for (std::size_t i = 0; i < tee.moves.size(); ++i) {
        const std::string& text = said[moveSaid[i]].text;
        EXPECT_EQ(text.rfind("Speler " + std::to_string(tee.moves[i].currentPlayer) + " ", 0), 0u) << text;
        EXPECT_EQ(boardFromText(said[moveSaid[i] + 1].text).board, tee.moves[i].board) << "move " << i + 1;
        computerMoves += tee.moves[i].currentPlayer == 2 ? 1 : 0;
    }
    // A double gives the same player another turn, so the 216 moves need not split evenly; the
    // bound only makes sure that the computer really played its share.
    EXPECT_GT(computerMoves, 50);
    EXPECT_EQ(said.back().told, Told::kAnyKeyEnds);
    // The opening asks for a winner, so a drawn game, told as gelijkspel, would not pass.
    EXPECT_EQ(said[said.size() - 2].text.rfind("Einde van het spel: speler ", 0), 0u);
}

TEST(Narrator, AGameThatIsToldShowsAndSoundsExactlyAsOneThatIsNot) {
    // A game played out to its totals, and one stopped after a declined question:
    // the trace, and the line told before the last.
    for (const auto& [name, lastButOne] : {std::pair{"played-out-1.trace", "Einde van het spel: "},
                                           std::pair{"stopped-after-declining.trace", "Stoppen? SPACE stopt"}}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::filesystem::path(VEXA_GOLDEN_TRACES) / name);
        ASSERT_TRUE(in);
        const GameTrace golden = readTrace(in);
        std::vector<Said> said;
        Narrator narrator([&said](Told told, const std::string& text) { said.push_back({told, text}); });
        const ListeningToGame listening(narrator);
        // The replay runs while the narrator listens, so any event that listening added, dropped
        // or moved would make the traces differ.
        const GameTrace told = replayGame(golden);
        EXPECT_TRUE(told.events == golden.events);
        ASSERT_GE(said.size(), 2u);
        // Shows that the narrator was really attached: the played-out game tells its totals before
        // the closing text, the stopped one its question before the news that the game has
        // stopped.
        EXPECT_EQ(said[said.size() - 2].text.rfind(lastButOne, 0), 0u) << said[said.size() - 2].text;
    }
}

}  // namespace
}  // namespace vexa::reader
