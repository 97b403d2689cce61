// SPDX-License-Identifier: GPL-2.0-or-later
// The game told in words for a screen reader: each moment the game shows
// (a rules page, the dice and what a swap would make of them, where the
// piece went, a saving, a blocked line and its points, the scores, the stop
// question, the totals) as one sentence or a few, and the whole board as
// text, in the spoken language. Built from the flow's outcomes and the
// state, never from the picture.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "flow/game_listener.h"
#include "platform/framebuffer.h"
#include "rules/game_state.h"

namespace vexa::reader {

// Where the reader's words are in a catalogue (UTF-8, not screen text).
inline constexpr std::string_view kReaderContext = "page: screen reader";

// The spoken language's text for `dutch` (in kReaderContext), each {1},
// {2} ... filled with the value in its place.
std::string words(std::string_view dutch, std::initializer_list<std::string_view> values = {});

// What the page is told: a text to speak, the board as text (kept to be
// read on request), or that from now on any key, even one the game takes
// for no key at all, ends the program (the final totals' wait).
enum class Told { kSay, kBoard, kAnyKeyEnds };
using Tell = std::function<void(Told, const std::string&)>;

// The whole board: the scores, each play square's occupied, blocked and free
// cells (row by row, rows with nothing on them left out) and each savings
// square's balances.
std::string boardAsText(const GameState& state);

// The text rows `first` to `last` of `screen` as one line of UTF-8: blank
// rows left out, runs of spaces and rules of dashes made one space, and the
// whole ended by a full stop where it ends in no sign of its own. Rows of
// prose (a rules page) run on; other rows (the start screen's choices) are
// parted by a full stop in the same way.
enum class Rows { kParted, kProse };
std::string screenText(const Framebuffer& screen, int first, int last, Rows rows);

// The page's own words around the picture, by the name reader.js knows them
// by: the language's code, the heading, the names of the log, the board's
// text, the picture and the two buttons.
struct PageWord {
    const char* name;
    std::string text;
};
std::vector<PageWord> pageWords();

// The listener that tells the page: one text per moment.
class Narrator final : public GameListener {
public:
    explicit Narrator(Tell tell) : tell_(std::move(tell)) {}

    void rulesPageShown(const Framebuffer& screen, int page) override;
    void boardShown(const GameState& state, bool carriedOn) override;
    void choiceShown(const GameState& state) override;
    void stopAsked(const GameState& state) override;
    void stopDeclined(const GameState& state) override;
    void moveShown(const GameState& after, const MoveOutcome& outcome) override;
    void totalsShown(const GameState& state) override;
    void gameStopped() override;

private:
    void say(const std::string& text) { tell_(Told::kSay, text); }

    Tell tell_;
    // The move number of the last choice told: a choice shown again in the
    // same turn follows a swap.
    int choiceMove_ = -1;
};

}  // namespace vexa::reader
