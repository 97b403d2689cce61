// SPDX-License-Identifier: GPL-2.0-or-later
// The question at start, and the history of finished games.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/headless/headless_backend.h"
#include "saves/offer.h"
#include "saves/results.h"
#include "saves/tests/seeded_game.h"
#include "tests/support/languages.h"
#include "tests/support/screen_text.h"

namespace vexa::saves {
namespace {

// Checks the texts and keys around a saved game at start, and the file to which results are
// appended and from which they are read back. The offer tests build a game here from just the
// counter, two scores and the seats, then compare its description or answer the question from the
// idle callback. The file tests work in a fresh temporary folder and go from formatting and
// appending to reading and describing. Seats are written {who, level}: who is 0 for nobody, 1 or 2
// for that player, 3 for both, and level goes from 0, makkelijk, to 2, sterk.
SavedGame gameWith(int movesLeft, int score1, int score2, SavedSeats seats) {
    SavedGame game;
    game.seats = seats;
    game.state.movesLeft = static_cast<std::int16_t>(movesLeft);
    game.state.scores(1) = static_cast<std::int16_t>(score1);
    game.state.scores(2) = static_cast<std::int16_t>(score2);
    return game;
}

// The text counts one move less than the state does: 97 in movesLeft reads as 96. The level is
// told only when the computer plays, so {0, 2} ends after the score although its level is 2.
TEST(Offer, SaysWhatIsSavedInOneRow) {
    struct Case {
        SavedSeats seats;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{
             {{0, 2}, "Bewaard spel, nog 96 zetten: 34 - 28"},
             {{1, 0}, "Bewaard spel, nog 96 zetten: 34 - 28, speler 1: de computer (makkelijk)"},
             {{2, 2}, "Bewaard spel, nog 96 zetten: 34 - 28, speler 2: de computer (sterk)"},
             {{3, 1}, "Bewaard spel, nog 96 zetten: 34 - 28, beide: de computer (normaal)"},
         }) {
        const std::string text = describeSavedGame(gameWith(97, 34, 28, c.seats));
        EXPECT_EQ(text, c.text);
        // The description is shown on a single screen row, which has 80 columns.
        EXPECT_LE(text.size(), 80u);
    }
}

TEST(Offer, SpeaksTheGamesLanguageAndFitsItsRowInEvery) {
    for (const std::string& language : ::vexa::testing::everyLanguage()) {
        const ::vexa::testing::Speaking speaking{language};
        // Three-digit counts and scores make the row as wide as numbers can here: 217 in the
        // counter is told as 216, beside 648 - 648.
        for (const std::uint8_t plays : {0, 1, 2, 3}) {
            const std::string text = describeSavedGame(gameWith(217, 648, 648, {plays, 0}));
            EXPECT_LE(text.size(), 80u) << language << ": " << text;
            // A brace still in the text would be a placeholder that the translation left unfilled.
            EXPECT_EQ(text.find('{'), std::string::npos) << language << ": " << text;
        }
    }
    const ::vexa::testing::Speaking english{"en"};
    EXPECT_EQ(describeSavedGame(gameWith(97, 34, 28, {2, 2})),
              "Saved game, 96 moves to go: 34 - 28, player 2: the computer (strong)");
    // The question's own Y answers yes, and J as everywhere; N no.
    for (const auto& [key, carryOn] : {std::pair{"y", true}, {"Y", true}, {"j", true}, {"n", false}}) {
        HeadlessConsole h;
        // The init capture gives the lambda its own key, since C++17 does not let a lambda capture
        // a structured binding directly.
        h.backend.setOnIdle([&, key = key] { h.backend.press(key); });
        EXPECT_EQ(offerToCarryOn(h.console, gameWith(97, 34, 28, {0, 2})), carryOn) << key;
        // The question takes 31 columns and the 49 spaces fill the row to 80, so leftovers behind
        // the text would fail too.
        EXPECT_EQ(::vexa::testing::textAt(h.backend.presented(), 30, 1, 80),
                  "Carry on? Y = yes, N = new game" + std::string(49, ' '));
    }
}

// Without a Speaking object the question is in Dutch, where y is no answer: in the fifth case it
// is read and passed over like Enter, ESC, tab and space, and only the sixth key, N, ends the
// wait.
TEST(Offer, OnlyJOrNAnswers) {
    struct Case {
        std::vector<std::string> keys;
        bool carryOn;
        std::size_t read;
    };
    for (const Case& c : std::vector<Case>{{{"j"}, true, 1},
                                           {{"J"}, true, 1},
                                           {{"n"}, false, 1},
                                           {{"N"}, false, 1},
                                           {{"\r", "\x1b", "\t", " ", "y", "N"}, false, 6},
                                           {{"x", "j", "n"}, true, 2}}) {
        HeadlessConsole h;
        // Each key once the question waits for one: what the player sees then.
        std::size_t next = 0;
        // One key is given per idle call, and none once the list is used up. In the last case j
        // ends the question, so n is never pressed and the count stays at 2.
        h.backend.setOnIdle([&] {
            if (next < c.keys.size()) h.backend.press(c.keys[next++]);
        });
        EXPECT_EQ(offerToCarryOn(h.console, gameWith(97, 34, 28, {2, 2})), c.carryOn) << c.keys.back();
        EXPECT_EQ(h.backend.keysRead(), c.read);
        const Framebuffer& shown = h.backend.presented();
        EXPECT_EQ(::vexa::testing::textAt(shown, 29, 1, 67),
                  "Bewaard spel, nog 96 zetten: 34 - 28, speler 2: de computer (sterk)");
        EXPECT_EQ(::vexa::testing::textAt(shown, 30, 1, 37), kOfferQuestion);
        // Nothing else on the black screen.
        for (int row = 1; row <= 28; ++row) EXPECT_EQ(::vexa::testing::textAt(shown, row, 1, 80), std::string(80, ' '));
    }
}

// Gives each test its own folder and the path of a results file that does not exist yet, so a test
// decides itself whether the file is missing, damaged or replaced by a directory.
class HistoryFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the six X's, so the pattern has to be a writable
        // array and not a string literal.
        char pattern[] = "/tmp/vexa-results-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        path_ = folder_ + "/results";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    // Appends raw bytes past the formatter. The stream is a temporary, closed at the end of the
    // statement, so the bytes are in the file before the next append or read.
    void write(const std::string& text) { std::ofstream(path_, std::ios::binary | std::ios::app) << text; }

    std::string folder_;
    std::string path_;
};

const GameResult kFirst{1798261200, {0, 2}, {120, 98, 36}};
// Both totals stand at their limits, 864 for a player and 216 for the bank, so the round trip also
// shows that the limits themselves are accepted.
const GameResult kSecond{1798264800, {2, 0}, {864, 0, 216}};

TEST_F(HistoryFile, ALineComesBackAsItWasAndItsLimitsHold) {
    EXPECT_EQ(parseResultLine(formatResultLine(kFirst)), kFirst);
    EXPECT_EQ(parseResultLine(formatResultLine(kSecond)), kSecond);
    // Each of these three lines is one step over a single limit: a player's total of 865, a bank
    // of 217, seats of 4. They come from the same formatter as the good lines, so the refusal has
    // to come from the values.
    EXPECT_FALSE(parseResultLine(formatResultLine({1, {0, 2}, {865, 0, 0}})));
    EXPECT_FALSE(parseResultLine(formatResultLine({1, {0, 2}, {0, 0, 217}})));
    EXPECT_FALSE(parseResultLine(formatResultLine({1, {4, 2}, {0, 0, 0}})));
}

TEST_F(HistoryFile, DamagedLinesCostOnlyThemselves) {
    ASSERT_EQ(appendResult(path_, kFirst), "");
    std::string changed = formatResultLine(kSecond);
    // A 1 becomes a 2 and anything else becomes a 1, so the character differs whatever stood
    // there.
    changed[20] = changed[20] == '1' ? '2' : '1';  // a digit changed: the line's checksum sees it
    write(changed);
    write("garbage \xff\xfe\n\n");
    // A crash in the middle of an append: the next game's line stays whole.
    const std::string half = formatResultLine(kSecond).substr(0, 30);
    write(half);
    // The half line has no line end, so the append must first start a new line; otherwise this
    // result would be glued to the half and lost with it.
    ASSERT_EQ(appendResult(path_, kSecond), "");
    const History history = readHistory(path_);
    EXPECT_EQ(history.error, "");
    // The games come in file order. The kSecond found here is the one appended last, because its
    // earlier copies were changed or cut off.
    EXPECT_EQ(history.games, (std::vector<GameResult>{kFirst, kSecond}));
    EXPECT_EQ(history.damagedLines, 3);
    const std::string dutch = describeHistory(history);
    EXPECT_NE(dutch.find("twee spelers"), std::string::npos) << dutch;
    EXPECT_NE(dutch.find("computer als speler 2 makkelijk"), std::string::npos) << dutch;
    // The totals are right-aligned in columns of 8, 10 and 7 characters, the widths of the
    // headings player 1, player 2 and bank with the spaces before them.
    EXPECT_NE(dutch.find("     120        98     36"), std::string::npos) << dutch;
    EXPECT_NE(dutch.find("(3 beschadigde regels weggelaten)"), std::string::npos) << dutch;
    const ::vexa::testing::Speaking english{"en"};
    const std::string shown = describeHistory(history);
    EXPECT_EQ(shown.substr(0, shown.find('\n')),
              "date              players               level      player 1  player 2   bank");
    EXPECT_NE(shown.find("two players"), std::string::npos) << shown;
    EXPECT_NE(shown.find("computer as player 2  easy"), std::string::npos) << shown;
    EXPECT_NE(shown.find("     120        98     36"), std::string::npos) << shown;
    EXPECT_NE(shown.find("(3 damaged lines left out)"), std::string::npos) << shown;
}

// A missing file is the normal state before the first finished game, so it gives an empty history
// and no error.
TEST_F(HistoryFile, NoFileIsNoGamesAndAnUnreadableOneSaysSo) {
    const History none = readHistory(path_);
    EXPECT_EQ(none.error, "");
    EXPECT_EQ(describeHistory(none), "Nog geen uitgespeelde partijen.\n");
    {
        // The inner block ends the English before the rest of the test runs.
        const ::vexa::testing::Speaking english{"en"};
        EXPECT_EQ(describeHistory(none), "No finished games yet.\n");
    }
    // A directory at the path exists but cannot be read or written as a file, so both calls must
    // return a message.
    std::filesystem::create_directory(path_);
    EXPECT_NE(readHistory(path_).error, "");
    EXPECT_NE(appendResult(path_, kFirst), "");
}

// The time is shown as local time, so the zone is set to UTC first; 1798261200 then reads as 26-12
// 05:00 on any machine. Totals are padded to three places, 7 becoming two spaces and a 7, to keep
// the columns in line.
TEST(Results, ALineInThePagesWordsSaysWhenWhoAndTheTotals) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    struct Case {
        GameResult result;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{
             {{1798261200, {0, 2}, {120, 98, 36}}, "26-12 05:00  twee spelers                   120 -  98, bank  36"},
             {{1798261200, {2, 0}, {7, 864, 216}}, "26-12 05:00  speler 2: computer (makkelijk)   7 - 864, bank 216"},
             {{1798261200, {3, 1}, {1, 2, 3}}, "26-12 05:00  computer tegen zichzelf (normaal)   1 -   2, bank   3"},
         }) {
        EXPECT_EQ(describeResult(c.result), c.text);
        EXPECT_LE(describeResult(c.result).size(), 80u);
    }
    const ::vexa::testing::Speaking english{"en"};
    for (const Case& c : std::vector<Case>{
             {{1798261200, {0, 2}, {120, 98, 36}}, "26-12 05:00  two players                    120 -  98, bank  36"},
             {{1798261200, {2, 0}, {7, 864, 216}}, "26-12 05:00  player 2: computer (easy)        7 - 864, bank 216"},
             {{1798261200, {3, 1}, {1, 2, 3}}, "26-12 05:00  computer against itself (normal)   1 -   2, bank   3"},
         }) {
        EXPECT_EQ(describeResult(c.result), c.text);
    }
}

TEST(Results, TheTotalsAreTheFinalScoringsOfTheLastState) {
    // Against a game played through: the totals its final screen showed.
    char pattern[] = "/tmp/vexa-results-game-XXXXXX";
    const std::string folder = ::mkdtemp(pattern);
    // The seeded game supplies its own expected totals, which are compared with what the results
    // file says about the same game.
    const testing::SeededGame game = testing::playSeededGame(folder, 41, {2, 1});
    const History history = readHistory(folder + "/results");
    std::filesystem::remove_all(folder);
    // This has to stop the test when it fails, because the lines below index the first game.
    ASSERT_EQ(history.games.size(), 1u);
    EXPECT_EQ(history.games[0].totals, game.totals);
    EXPECT_EQ(history.games[0].seats, (SavedSeats{2, 1}));
    EXPECT_EQ(history.games[0].finishedAt, 1798261200);
}

}  // namespace
}  // namespace vexa::saves
