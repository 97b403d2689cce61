// SPDX-License-Identifier: GPL-2.0-or-later
// Tests of the rules pages on the headless console: texts, layout, blinking
// prompt, page turning, ESC and the tunes.
#include "screen/rules_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/headless/png_writer.h"
#include "platform/tests/pc_key_cases.h"
#include "platform/time_of_day.h"
#include "screen/rules_text.h"
#include "words/words.h"
#include "tests/support/languages.h"
#include "tests/support/screen_text.h"

namespace vexa {
namespace {

constexpr int kCueHz = 1175;  // the D of the page cue "o4l12d"
// The longest blink step: half a second of readings is 9 or 10 clock ticks.
constexpr PitCycles kBlinkStep = 10 * kClockTickCycles;
constexpr PitCycles kGiveUpAt = 60 * kPitHz;

using testing::inkColours;
using testing::textAt;

using testing::everyLanguage;
using testing::Speaking;

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    forEachLine(text, [&](std::string_view line) { lines.push_back(line); });
    return lines;
}

std::string_view rulesText(std::string_view dutch) { return translated(kRulesContext, dutch); }

// A headless backend that keeps every presented picture with its virtual
// time, so a test can look back at the pages. The prompt blinks on timed
// waits that no idle handler ends: a page that never turns fails the test
// after a minute instead of hanging it.
std::unique_ptr<HeadlessBackend> pagesBackend(double startSecondsSinceMidnight) {
    auto backend = std::make_unique<HeadlessBackend>(startSecondsSinceMidnight);
    backend->keepPictures();
    backend->setTimeLimit(kGiveUpAt);
    return backend;
}

// The whole text row, trailing blanks dropped.
std::string rowText(const Framebuffer& screen, int row) {
    std::string text = textAt(screen, row, 1, Framebuffer::kColumns);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

bool allBlack(const Framebuffer& screen) {
    for (int y = 0; y < Framebuffer::kHeight; ++y) {
        for (int x = 0; x < Framebuffer::kWidth; ++x) {
            if (screen.pixel(x, y) != 0) return false;
        }
    }
    return true;
}

class RulesPagesTest : public ::testing::Test {
protected:
    PitCycles seconds(double s) const { return secondsToCycles(s); }

    void run() { showRulesPages(console); }

    // Start times of the page cues, one per page shown.
    std::vector<PitCycles> cueTimes() const {
        std::vector<PitCycles> times;
        for (const TonePart& part : backend.tones()) {
            if (part.frequency == kCueHz) times.push_back(part.start);
        }
        return times;
    }

    // When page k first stood complete on the screen: the first picture with
    // its indicator. (The cue may start later, behind the intro tune's
    // last note.)
    PitCycles pageShownAt(int page) const {
        const std::string indicator = " " + std::to_string(page) + " /6";
        for (const auto& frame : backend.keptPictures()) {
            if (textAt(frame.picture, 1, 70, 5) == indicator) return frame.time;
        }
        ADD_FAILURE() << "page " << page << " never shown";
        return -1;
    }

    // The picture a player saw at virtual time t.
    const Framebuffer& shownAt(PitCycles t) const {
        const Framebuffer* shown = nullptr;
        for (const auto& frame : backend.keptPictures()) {
            if (frame.time <= t) shown = &frame.picture;
        }
        EXPECT_NE(shown, nullptr) << "nothing presented by " << t;
        static const Framebuffer kBlack;
        return shown ? *shown : kBlack;
    }

    // Where a blink step that starts at t ends: on the first clock tick
    // that reads half a second on.
    PitCycles stepEnd(PitCycles t) {
        const PitCycles origin = backend.timeOfDayOrigin();
        return clockWaitEnd(origin + t, 0.5) - origin;
    }

    std::unique_ptr<HeadlessBackend> owned = pagesBackend(12 * 3600.0);
    HeadlessBackend& backend = *owned;
    Console console{backend};
};

TEST(RulesText, EveryPageHasItsLinesEachFitsAndUsesOnlyShowableCharactersInEveryLanguage) {
    for (const std::string& language : everyLanguage()) {
        const Speaking speaking{language};
        SCOPED_TRACE("language " + language);
        const std::size_t lines[kRulesBodyPages] = {20, 19, 21, 13, 24};
        for (std::size_t page = 0; page < kRulesBodyPages; ++page) {
            SCOPED_TRACE("page " + std::to_string(page + 1));
            const auto body = linesOf(rulesPage(page));
            EXPECT_EQ(body.size(), lines[page]);
            for (std::string_view line : body) {
                EXPECT_LE(line.size(), kRulesBodyWidth) << line;
                for (char c : line) {
                    const auto byte = static_cast<unsigned char>(c);
                    // Printable ASCII, or a code page 437 accented letter.
                    const bool ascii = byte >= 32 && byte < 127;
                    const bool accented = (byte >= 0x80 && byte <= 0x9a) || (byte >= 0xa0 && byte <= 0xa5);
                    EXPECT_TRUE(ascii || accented) << "byte " << int{byte} << " in: " << line;
                }
            }
        }
        // Page 1: seven lines, one empty line, twelve lines.
        const auto first = linesOf(rulesPage(0));
        for (std::size_t k = 0; k < first.size(); ++k) {
            EXPECT_EQ(first[k].empty(), k == 7) << "page 1, line " << k + 1;
        }
        EXPECT_LE(rulesText(kRulesCredit).size(), std::size_t{Framebuffer::kColumns - 17}) << "credit line wraps";
        EXPECT_LE(rulesText(kRulesWish).size(), std::size_t{Framebuffer::kColumns - 17}) << "wish wraps";
        EXPECT_LE(rulesText(kRulesPrompt).size(), std::size_t{Framebuffer::kColumns - 18}) << "prompt wraps";
    }
}

std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    for (std::size_t at = line.find_first_not_of(' '); at != std::string_view::npos;
         at = line.find_first_not_of(' ', at)) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

bool startsWithDigit(std::string_view word) {
    return !word.empty() && std::isdigit(static_cast<unsigned char>(word.front())) != 0;
}

bool startsLower(std::string_view word) {
    return !word.empty() && std::islower(static_cast<unsigned char>(word.front())) != 0;
}

// What a language's line breaks must keep together: the words that name a
// numbered thing ("kolom 3", "speler 1"); counts written out, which stay
// with what they count as digits do ("zes punten"; "een", "one" are left out,
// as they are far more often an article or a pronoun); the words that tie one
// number to the next ("1 tot en met 6,", "6 x 6 x 6 = 216,"). A language
// missing here is held to the rest of the rule.
struct BreakWords {
    std::set<std::string_view> numbered;
    std::set<std::string_view> counts;
    std::set<std::string_view> ties;
};

const BreakWords& breakWords(std::string_view language) {
    static const BreakWords kDutchWords{{"speler", "kolom", "rij", "lijn", "speelvak", "spaarvak"},
                                        {"\x82\x82n", "twee", "drie", "vier", "vijf", "zes"},
                                        {"x", "=", "tot", "en", "met"}};
    static const BreakWords kEnglishWords{{"player", "column", "row", "line", "grid"},
                                          {"two", "three", "four", "five", "six"},
                                          {"x", "=", "to", "and"}};
    static const BreakWords kNone{};
    return language == kDutch ? kDutchWords : language == "en" ? kEnglishWords : kNone;
}

// The words at the start of a line that stay together: a numbered word and
// its number ("lijn 3"), or a number with what ties it to the next one
// ("1 tot en met 6,", "6 x 6 x 6 = 216,").
std::size_t leadingUnitLength(std::string_view line, const BreakWords& lexicon) {
    const auto words = wordsOf(line);
    if (words.empty()) return 0;
    std::size_t count = 1;
    if (lexicon.numbered.contains(words[0]) && words.size() > 1 && startsWithDigit(words[1])) {
        count = 2;
    } else if (startsWithDigit(words[0])) {
        // Up to the first punctuation mark: "1 en 2: een" keeps "1 en 2:".
        while (count < words.size() && std::string_view{",;:."}.find(words[count - 1].back()) == std::string_view::npos &&
               (lexicon.ties.contains(words[count]) || startsWithDigit(words[count]))) {
            ++count;
        }
    }
    const std::string_view last = words[count - 1];
    return static_cast<std::size_t>(last.data() + last.size() - words[0].data());
}

// The body is set as running text: a line ends early only where a
// paragraph, a list item or a heading ends, and no number is parted from
// the word it goes with ("kolom | 3", "216 | zetten", "zes | punten"), in
// every language.
TEST(RulesText, LinesBreakOnlyWhereTheNextWordsNoLongerFitInEveryLanguage) {
  for (const std::string& language : everyLanguage()) {
    const Speaking speaking{language};
    const BreakWords& lexicon = breakWords(language);
    for (std::size_t page = 0; page < kRulesBodyPages; ++page) {
        const auto body = linesOf(rulesPage(page));
        for (std::size_t k = 0; k + 1 < body.size(); ++k) {
            const std::string_view line = body[k];
            const std::string_view next = body[k + 1];
            if (line.empty() || next.empty()) continue;
            SCOPED_TRACE(language + " page " + std::to_string(page + 1) + ", line " + std::to_string(k + 1) + ": " +
                         std::string{line});
            const auto before = wordsOf(line);
            const auto after = wordsOf(next);
            // A list item ends where the next line is not indented under it;
            // a colon before a capital ends a heading.
            const bool inItem = line.starts_with("- ") || line.starts_with("  ");
            const bool itemEnds = inItem && !next.starts_with("  ");
            const bool headingEnds = line.ends_with(':') && std::isupper(static_cast<unsigned char>(next.front())) != 0;
            if (!itemEnds && !headingEnds && !next.starts_with("- ")) {
                const std::size_t unit = leadingUnitLength(next, lexicon);
                EXPECT_GT(line.size() + 1 + unit, kRulesBodyWidth)
                    << "\"" << next.substr(next.find_first_not_of(' '), unit) << "\" would still fit";
            }
            EXPECT_FALSE(lexicon.numbered.contains(before.back()) && startsWithDigit(after.front()))
                << "\"" << before.back() << "\" parted from its number";
            // Without a lexicon a number after a word is taken as that word's ("joueur 1").
            const bool named = before.size() > 1 && (lexicon.numbered.empty() ||
                                                     lexicon.numbered.contains(before[before.size() - 2]));
            const bool digits = before.back().find_first_not_of("0123456789") == std::string_view::npos && !named;
            const bool count = digits || lexicon.counts.contains(before.back());
            EXPECT_FALSE(count && startsLower(after.front())) << before.back() << " parted from " << after.front();
        }
    }
  }
}

// ESC at the end of page k after k - 1 other keys: the run ends there.
TEST(RulesPages, EscEndsTheRunOnAnyPageWithAClearedScreenInWhite) {
    for (int escPage = 1; escPage <= kRulesPageCount; ++escPage) {
        SCOPED_TRACE("ESC on page " + std::to_string(escPage));
        const auto owned = pagesBackend(12 * 3600.0);
        HeadlessBackend& b = *owned;
        Console c{b};
        for (int k = 1; k < escPage; ++k) b.press("x");
        b.press("\x1b");
        showRulesPages(c);

        int cues = 0;
        for (const TonePart& part : b.tones()) cues += part.frequency == kCueHz;
        EXPECT_EQ(cues, escPage) << "pages shown";
        ASSERT_FALSE(b.keptPictures().empty());
        EXPECT_EQ(textAt(b.keptPictures().back().picture, 1, 70, 5), " " + std::to_string(escPage) + " /6");
        EXPECT_TRUE(allBlack(c.screen()));
        EXPECT_EQ(c.screen().colour(), 15);
        EXPECT_EQ(c.screen().cursorRow(), 1);
        EXPECT_EQ(c.screen().cursorColumn(), 1);
        EXPECT_EQ(c.pollKey(), "") << "every key is read once";
        if (escPage == 1) {
            for (const auto& frame : b.keptPictures()) {
                EXPECT_EQ(rowText(frame.picture, 1).find("VEXA"), std::string::npos) << "header shown";
            }
        }
    }
}

class RulesPagesInEveryLanguage : public RulesPagesTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(RulesPagesInEveryLanguage, EveryPageShowsItsTextsWhereTheyBelong) {
    const std::string language = GetParam();
    const Speaking speaking{language};
    // Any key but ESC turns a page, keys without a character too.
    for (const std::string& key : {std::string{"x"}, std::string{"\r"}, std::string{" "}, std::string{"\t"},
                                   extendedKey(72), std::string{"q"}}) {
        backend.press(key);
    }
    backend.press("z");  // meant for the game
    run();

    ASSERT_EQ(cueTimes().size(), std::size_t{6});
    const char* pngDir = std::getenv("VEXA_RULES_PNG_DIR");

    for (int page = 1; page <= kRulesPageCount; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        const Framebuffer& screen = shownAt(pageShownAt(page));
        if (pngDir != nullptr) {
            savePng(std::string{pngDir} + "/rules-page-" + language + "-" + std::to_string(page) + ".png", screen);
        }

        // Indicator: sign place, digit, space, "/6", right of the header.
        EXPECT_EQ(textAt(screen, 1, 70, 5), " " + std::to_string(page) + " /6");
        EXPECT_EQ(inkColours(screen, 1, 70, 5), std::set<int>{11});
        const std::string_view prompt = rulesText(kRulesPrompt);
        EXPECT_EQ(rowText(screen, 28), std::string(18, ' ') + std::string{prompt});
        EXPECT_EQ(inkColours(screen, 28, 19, static_cast<int>(prompt.size())), std::set<int>{11});

        int row = 1;
        if (page == 1) {
            EXPECT_EQ(rowText(screen, 1), std::string(69, ' ') + " 1 /6");
            EXPECT_EQ(rowText(screen, 2), "");
            EXPECT_EQ(rowText(screen, 3), rulesText(kRulesTitle));
            EXPECT_EQ(inkColours(screen, 3, 1, 80), std::set<int>{11});
            row = 4;
        } else {
            EXPECT_EQ(textAt(screen, 1, 1, 69), "                ---------VEXA---------" + std::string(31, ' '));
            EXPECT_EQ(inkColours(screen, 1, 1, 69), std::set<int>{11});
            row = 2;
        }
        EXPECT_EQ(rowText(screen, row++), "");

        if (page < kRulesPageCount) {
            for (std::string_view line : linesOf(rulesPage(static_cast<std::size_t>(page - 1)))) {
                EXPECT_EQ(rowText(screen, row), line) << "row " << row;
                if (!line.empty()) {
                    EXPECT_EQ(inkColours(screen, row, 1, 80), std::set<int>{7}) << "row " << row;
                }
                ++row;
            }
        } else {
            for (; row <= 30; ++row) {
                if (row == 12) {
                    EXPECT_EQ(rowText(screen, 12), std::string(17, ' ') + std::string{rulesText(kRulesWish)});
                    EXPECT_EQ(inkColours(screen, 12, 1, 80), std::set<int>{11});
                } else if (row == 25) {
                    EXPECT_EQ(rowText(screen, 25), std::string(17, ' ') + std::string{rulesText(kRulesCredit)});
                    EXPECT_EQ(inkColours(screen, 25, 1, 80), std::set<int>{14});
                } else if (row != 28) {
                    EXPECT_EQ(rowText(screen, row), "") << "row " << row;
                }
            }
        }
        for (; row <= 30; ++row) {
            if (row != 28) {
                EXPECT_EQ(rowText(screen, row), "") << "row " << row;
            }
        }
    }

    // Nothing of the pages is left for the game set-up, and its key waits.
    EXPECT_TRUE(allBlack(console.screen()));
    EXPECT_EQ(console.screen().colour(), 15);
    EXPECT_EQ(console.pollKey(), "z");
}

INSTANTIATE_TEST_SUITE_P(Languages, RulesPagesInEveryLanguage, ::testing::ValuesIn(everyLanguage()),
                         [](const auto& language) { return language.param; });

TEST_F(RulesPagesTest, IntroTuneThenOnePageCuePerPage) {
    backend.press("x");
    backend.press("\x1b");
    run();

    // The seventeen notes of the intro tune (the tenth to the sixteenth an
    // octave lower), then the cue of page 1, then that of page 2.
    const std::vector<int> expected = {523, 587, 659, 698, 784, 698, 659, 587, 523, 494,
                                       440, 392, 349, 392, 440, 494, 523, kCueHz, kCueHz};
    std::vector<int> notes;
    for (const TonePart& part : backend.tones()) {
        if (part.frequency != 0) notes.push_back(part.frequency);
    }
    EXPECT_EQ(notes, expected);

    // The title stands alone while the tune holds the program; the body
    // follows it.
    ASSERT_FALSE(backend.keptPictures().empty());
    const auto& first = backend.keptPictures().front();
    EXPECT_EQ(first.time, 0);
    EXPECT_EQ(rowText(first.picture, 3), "               Welkom in VEXA !");
    EXPECT_EQ(rowText(first.picture, 5), "");
    EXPECT_GT(cueTimes().front(), seconds(1.0)) << "the body waits for the tune";
}

TEST_F(RulesPagesTest, AltEscTurnsThePageAsAnyOtherKeyAndOnlyEscSkips) {
    // Alt+Esc is (0, 1) on a PC, no ESC; Shift+Esc and Ctrl+Esc are ESC.
    const PcKeyCase* altEsc = findPcKeyCase("Escape", false, false, true);
    const PcKeyCase* shiftEsc = findPcKeyCase("Escape", true, false, false);
    ASSERT_NE(altEsc, nullptr);
    ASSERT_NE(shiftEsc, nullptr);
    backend.pressAt(seconds(3.0), altEsc->gives.key());
    backend.pressAt(seconds(6.0), shiftEsc->gives.key());
    run();
    ASSERT_EQ(cueTimes().size(), std::size_t{2}) << "page 1 turned, page 2 skipped the rest";
    EXPECT_GT(pageShownAt(2), seconds(3.0));
    EXPECT_TRUE(allBlack(console.screen()));
}

TEST_F(RulesPagesTest, KeyPressedDuringTheIntroTuneTurnsThePageAtTheFirstPoll) {
    backend.pressAt(seconds(0.3), "x");
    backend.pressAt(seconds(0.4), "\x1b");
    run();

    ASSERT_EQ(cueTimes().size(), std::size_t{2});
    const PitCycles page1 = pageShownAt(1);
    EXPECT_GT(page1, seconds(0.4)) << "the keys came during the tune";
    EXPECT_EQ(rowText(shownAt(page1), 28), std::string(18, ' ') + std::string{kRulesPrompt});
    // The page turns when the first half-second step has ended, not before.
    const PitCycles page2 = pageShownAt(2);
    EXPECT_EQ(page2, stepEnd(page1));
    EXPECT_EQ(cueTimes()[1], page2);
    // ESC, also queued long before, ends page 2 after one step too.
    ASSERT_FALSE(backend.keptPictures().empty());
    EXPECT_EQ(backend.keptPictures().back().time, page2);
    EXPECT_EQ(backend.now(), stepEnd(page2));
}

TEST_F(RulesPagesTest, TwoQuickPressesTurnTwoPagesAndNoMore) {
    // Both keys while page 1 is on show, then ESC much later.
    backend.pressAt(seconds(3.0), "a");
    backend.pressAt(seconds(3.0), "b");
    backend.pressAt(seconds(6.0), "\x1b");
    run();

    ASSERT_EQ(cueTimes().size(), std::size_t{3});
    EXPECT_LT(pageShownAt(1), seconds(3.0));
    EXPECT_GT(pageShownAt(2), seconds(3.0));
    EXPECT_EQ(pageShownAt(3), stepEnd(pageShownAt(2))) << "the second key turns page 2 at its first poll";
    // Page 3 then blinks until ESC.
    EXPECT_EQ(textAt(backend.keptPictures().back().picture, 1, 70, 5), " 3 /6");
    EXPECT_GE(backend.now(), seconds(6.0));
    EXPECT_LT(backend.now(), seconds(6.0) + kBlinkStep);
}

TEST_F(RulesPagesTest, PromptBlinksElevenFiveInHalfSecondSteps) {
    backend.pressAt(seconds(4.0), "\x1b");
    run();

    ASSERT_EQ(cueTimes().size(), std::size_t{1});
    // Sample the screen at each step's start: 11, 5, 11, ... and the prompt
    // text always the same.
    PitCycles t = pageShownAt(1);
    int expectedColour = 11;
    int steps = 0;
    std::set<std::int64_t> ticks;  // clock ticks from each step's start to its end
    const auto tickOf = [this](PitCycles at) { return (backend.timeOfDayOrigin() + at) / kClockTickCycles; };
    for (; stepEnd(t) <= backend.now(); ticks.insert(tickOf(stepEnd(t)) - tickOf(t)), t = stepEnd(t), ++steps) {
        SCOPED_TRACE("step " + std::to_string(steps));
        const Framebuffer& screen = shownAt(t);
        EXPECT_EQ(textAt(screen, 28, 19, 36), kRulesPrompt);
        EXPECT_EQ(inkColours(screen, 28, 19, 36), std::set<int>{expectedColour});
        // Halfway through the step it is still the same colour.
        EXPECT_EQ(inkColours(shownAt(t + kBlinkStep / 2), 28, 19, 36), std::set<int>{expectedColour});
        expectedColour = expectedColour == 11 ? 5 : 11;
    }
    EXPECT_GE(steps, 3) << "11, 5, 11 at the least";
    // Steps of 9 and of 10 ticks, as the hundredths of their starts fall.
    EXPECT_EQ(ticks, (std::set<std::int64_t>{9, 10}));
    // The run ends on a step boundary, at the first poll after the ESC.
    EXPECT_EQ(backend.now(), t);
}

TEST(RulesPages, BlinkStepsEndAcrossMidnight) {
    // Page 1 comes up about 1.6 s in, after the intro tune: midnight falls
    // among its first blink steps.
    const auto owned = pagesBackend(86400.0 - 2.5);
        HeadlessBackend& b = *owned;
    Console c{b};
    b.pressAt(secondsToCycles(4.0), "\x1b");
    showRulesPages(c);

    std::vector<PitCycles> steps;  // when the prompt was printed afresh
    for (const auto& frame : b.keptPictures()) {
        if (textAt(frame.picture, 28, 19, 36) == kRulesPrompt) steps.push_back(frame.time);
    }
    ASSERT_GE(steps.size(), 5u);
    // A step ends on the first reading at least half a second on,
    // midnight or not.
    const PitCycles origin = b.timeOfDayOrigin();
    const auto stepEnd = [origin](PitCycles t) { return clockWaitEnd(origin + t, 0.5) - origin; };
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_EQ(steps[i], stepEnd(steps[i - 1])) << "step " << i;
    // The ESC is read at the first poll after it.
    EXPECT_EQ(b.now(), stepEnd(steps.back()));
    EXPECT_GE(b.now(), secondsToCycles(4.0));
    EXPECT_LT(steps.back(), secondsToCycles(4.0));
    EXPECT_LT(c.clockSeconds(), 2.0) << "midnight has passed";
    EXPECT_TRUE(allBlack(c.screen()));
}

}  // namespace
}  // namespace vexa
