// SPDX-License-Identifier: GPL-2.0-or-later
// The game's texts and the room each has.
#include "flow/game_words.h"

#include <array>

#include "flow/stop.h"
#include "screen/rules_text.h"
#include "screen/status_panel.h"

namespace vexa {

namespace {

// Lines of a text whose lines are parted by '\n'.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    forEachLine(text, [&](std::string_view line) { lines.push_back(line); });
    return lines;
}

// Printable ASCII or a code page 437 accented letter: what the font shows
// as a letter.
bool showable(std::string_view text) {
    // Judges one byte at a time, so a newline fails, and so does UTF-8: an e acute there is 0xc3
    // 0xa9, both outside the accepted ranges. An empty text passes.
    for (char c : text) {
        // Plain char may be signed; without the cast, bytes from 0x80 on could compare as negative
        // and no accented letter would pass.
        const auto byte = static_cast<unsigned char>(c);
        const bool ascii = byte >= 32 && byte < 127;
        const bool accented = (byte >= 0x80 && byte <= 0x9a) || (byte >= 0xa0 && byte <= 0xa5);
        if (!ascii && !accented) return false;
    }
    return true;
}

// Without a '\n' find gives npos and substr then takes the whole text, so one-line texts come back
// uncut.
std::string firstLine(std::string_view text) { return std::string{text.substr(0, text.find('\n'))}; }

// A text that starts at column c has 80 - (c - 1) columns left: 62 from column 19, 63 from column
// 18. The thirteen texts listed leave five slots for the loop below.
const auto kGameTexts = [] {
    // Column 19 for the prompt, column 18 for the wish and the credit line.
    std::array<GameText, 18> texts{{
        {kRulesContext, kRulesTitle, Room::kUpTo, 80},
        {kRulesContext, kRulesPrompt, Room::kUpTo, 80 - 18},
        {kRulesContext, kRulesWish, Room::kUpTo, 80 - 17},
        {kRulesContext, kRulesCredit, Room::kUpTo, 80 - 17},
        {kStatusContext, kPanelHeader, Room::kSameWidth},
        {kStatusContext, kMoveLabel, Room::kSameWidth},
        {kStatusContext, kPlayerLabel, Room::kSameWidth},
        {kStatusContext, kDiceLabel, Room::kSameWidth},
        {kStatusContext, kInstructionLine, Room::kSameWidth},
        {kTotalsContext, kTotal1Label, Room::kSameWidth},
        {kTotalsContext, kTotal2Label, Room::kSameWidth},
        {kTotalsContext, kBankLabel, Room::kSameWidth},
        {kStopContext, kStopQuestion, Room::kSameWidth},
    }};
    for (std::size_t page = 0; page < kRulesBodyPages; ++page) {
        // Pages go in from index 13, right after the listed texts; adding a text above means
        // raising this 13 and the array's 18 with it.
        texts[13 + page] = {kRulesPageContexts[page], kRulesPages[page], Room::kPage};
    }
    return texts;
}();

}  // namespace

std::span<const GameText> gameTexts() { return kGameTexts; }

std::vector<std::string> catalogueProblems(const Catalogue& catalogue) {
    std::vector<std::string> problems;
    for (const GameText& text : gameTexts()) {
        const std::string where = std::string{text.context} + " \"" + firstLine(text.dutch) + "\"";
        const auto found = lookUp(catalogue, text.context, text.dutch);
        if (!found) {
            problems.push_back(where + ": not translated");
            continue;
        }
        const std::string_view shown = *found;
        if (text.room == Room::kPage) {
            const auto dutch = linesOf(text.dutch);
            const auto lines = linesOf(shown);
            // A wrong line count does not end the check: the lines that are there are still
            // measured, so one page can give several problems.
            if (lines.size() != dutch.size()) {
                problems.push_back(where + ": " + std::to_string(lines.size()) + " lines, not " +
                                   std::to_string(dutch.size()));
            }
            for (std::size_t k = 0; k < lines.size(); ++k) {
                // One byte counts as one column. A line both too wide and unshowable is reported
                // only for its characters.
                if (lines[k].size() > kRulesBodyWidth || !showable(lines[k])) {
                    problems.push_back(where + ", line " + std::to_string(k + 1) + ": " +
                                       (showable(lines[k]) ? std::to_string(lines[k].size()) + " columns, more than " +
                                                                 std::to_string(kRulesBodyWidth)
                                                           : "a character the screen cannot show"));
                }
            }
            continue;
        }
        // For kSameWidth the Dutch text sets the width: a 27-column label translated in 29 gives
        // "29 columns, not 27", and 25 would fail as well. For kUpTo only an excess fails, so 62
        // of 62 passes.
        const std::size_t room = text.room == Room::kSameWidth ? text.dutch.size() : text.columns;
        if (!showable(shown)) {
            problems.push_back(where + ": a character the screen cannot show");
        } else if (text.room == Room::kSameWidth ? shown.size() != room : shown.size() > room) {
            problems.push_back(where + ": " + std::to_string(shown.size()) + " columns, " +
                               (text.room == Room::kSameWidth ? "not " : "more than ") + std::to_string(room));
        }
    }
    return problems;
}

}  // namespace vexa
