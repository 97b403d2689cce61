// SPDX-License-Identifier: GPL-2.0-or-later
// The page's buttons and taps at each moment: only what acts now, keys as
// a player presses them, targets where the two assignments' squares are.
#include "app/page_moments.h"

#include <gtest/gtest.h>

#include <string>

#include "rules/game_state.h"

namespace vexa::app {
namespace {

// Checks the JSON that pageMoment makes for the page, and the sentence winnerWords makes of two
// scores, against moments filled in by hand. choiceOf gives a choice with a set-up game, a mover
// and two dice; the question cases start from such a choice and change its kind and flags. The
// first test compares just the start of the JSON, the second the whole of it. No language is set
// here, and the expected words are the Dutch ones.
Moment choiceOf(int mover, bool here, int square, int line) {
    Moment m;
    m.kind = Moment::Kind::kChoice;
    m.mover = mover;
    m.moverHere = here;
    // Comes before the player and the dice are filled in, so that their values stand whatever the
    // setup puts there.
    setUpGame(m.game);
    m.game.currentPlayer = static_cast<std::int16_t>(mover);
    m.game.firstDie = m.game.squareDie = static_cast<std::int16_t>(square);
    m.game.secondDie = m.game.lineDie = static_cast<std::int16_t>(line);
    return m;
}

TEST(PageMoments, EachMomentShowsOnlyWhatActsNow) {
    Moment rules;
    rules.kind = Moment::Kind::kRulesPages;
    rules.rulesPage = 2;
    Moment question = choiceOf(2, true, 3, 5);
    question.kind = Moment::Kind::kAskingStop;
    question.askedHere = true;
    // The mover is not at this page but the question is asked here, so the buttons go to side 0,
    // where player 2's own question has side 1.
    Moment askedInTheComputersChoice = choiceOf(2, false, 3, 5);
    askedInTheComputersChoice.kind = Moment::Kind::kAskingStop;
    askedInTheComputersChoice.askedHere = true;
    Moment askedFarAway = question;
    askedFarAway.askedHere = false;
    struct Case {
        const char* what;
        Moment moment;
        std::string begins;  // the JSON up to its targets
    };
    // The squares stand three across and two down, 152 apart in x and 176 in y, starting at -14,
    // 7. Square 5 is the second of the lower row: -14 + 152 = 138 and 7 + 176 = 183. Confirming
    // taps the square die's place, swapping the other die's. The question's "no" sends the swap
    // key twice: 3, 5 becomes 5, 3 and then 3, 5 again.
    const Case cases[] = {
        {"a rules page: next (any key) and skip (ESC), a tap turns it", rules,
         R"({"kind":"rules","buttons":[[0,"skip","Regels overslaan","ESC",[27],12],)"
         R"([1,"next","Verder","pagina 2/6",[119],11]],"targets":[[0,0,640,480,[119]]],"text":"Na de bevestiging)"},
        {"player 1's choice: his buttons on his side, RETURN confirms; his squares", choiceOf(1, true, 3, 5),
         R"({"kind":"choice","buttons":[[0,"stop","Stop","ESC",[27],12],[0,"swap","Wissel","vak 5, kolom 3",[116],7],)"
         R"([0,"confirm","Bevestig","vak 3, kolom 5",[13],11]],"targets":[[290,7,147,136,[13]],[138,183,147,136,[116]]],)"},
        {"player 2's choice: TAB confirms, his rows", choiceOf(2, true, 4, 1),
         R"({"kind":"choice","buttons":[[1,"stop","Stop","ESC",[27],12],[1,"swap","Wissel","vak 1, rij 4",[116],7],)"
         R"([1,"confirm","Bevestig","vak 4, rij 1",[9],13]],"targets":[[-14,183,147,136,[9]],[-14,7,147,136,[116]]],)"},
        {"a double: nothing to swap", choiceOf(1, true, 6, 6),
         R"({"kind":"choice","buttons":[[0,"stop","Stop","ESC",[27],12],[0,"confirm","Bevestig","vak 6, kolom 6",[13],11]],)"
         R"("targets":[[290,183,147,136,[13]]],)"},
        {"the computer's choice: nothing", choiceOf(2, false, 3, 5), R"({"kind":"choice","buttons":[],"targets":[],)"},
        {"the stop question: yes is SPACE, no two swaps that leave the choice", question,
         R"({"kind":"question","buttons":[[1,"yes","Ja, stoppen","SPACE",[32],9],)"
         R"([1,"no","Nee, verder","de keuze blijft",[116,116],7]],"targets":[],)"},
        {"asked here in the computer's choice: on the person's side", askedInTheComputersChoice,
         R"({"kind":"question","buttons":[[0,"yes")"},
        {"asked far away: answered there", askedFarAway, R"({"kind":"question","buttons":[],"targets":[],)"},
    };
    for (const Case& c : cases) {
        const std::string json = pageMoment(c.moment);
        // A JSON shorter than the expected start is compared whole and fails; substr from 0 cannot
        // throw.
        EXPECT_EQ(json.substr(0, c.begins.size()), c.begins) << c.what << "\n" << json;
    }
}

TEST(PageMoments, TheEndSaysWhoWonOrThatTheGameStopped) {
    Moment last;
    last.kind = Moment::Kind::kLastMove;
    last.game.scores(1) = 61;
    last.game.scores(2) = 74;
    EXPECT_EQ(pageMoment(last), R"({"kind":"last","buttons":[],"targets":[],"end":"Speler 2 wint met 74 tegen 61.",)"
              R"("turn":"Draai je telefoon voor een groter beeld."})");
    // The winner's score comes first whichever player has it, so 61 and 74 above give "74 tegen
    // 61"; equal scores name no player.
    EXPECT_EQ(winnerWords(80, 79), "Speler 1 wint met 80 tegen 79.");
    EXPECT_EQ(winnerWords(70, 70), "Gelijkspel: 70 tegen 70.");
    Moment stopped;
    stopped.kind = Moment::Kind::kStopped;
    EXPECT_EQ(pageMoment(stopped), R"({"kind":"stopped","buttons":[],"targets":[],"end":"Het spel is gestopt.",)"
              R"("turn":"Draai je telefoon voor een groter beeld."})");
}

}  // namespace
}  // namespace vexa::app
