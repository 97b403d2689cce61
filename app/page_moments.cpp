// SPDX-License-Identifier: GPL-2.0-or-later
// The page's buttons, taps and end words for each moment of the game.
#include "app/page_moments.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/code_page_437.h"
#include "rules/choice_step.h"
#include "screen/board.h"
#include "screen/rules_text.h"
#include "words/words.h"

namespace vexa::app {

namespace {

constexpr char kEsc = '\x1b';
constexpr char kSpace = ' ';

// The spoken language's text for `dutch`, with {1}, {2} ... filled in.
std::string filled(std::string_view dutch, std::initializer_list<std::string> values = {}) {
    std::string text(translated(kPageContext, dutch));
    int n = 1;
    for (const std::string& value : values) {
        // The nth value goes to mark {n}, at its first place only. A translation without that mark
        // loses the value, but the later ones keep their numbers.
        const std::string mark = "{" + std::to_string(n++) + "}";
        if (const std::size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), value);
    }
    return text;
}

// A JSON string of UTF-8 text.
std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            // JSON allows no raw control characters in a string: a newline is escaped, the others
            // become a space. Without the cast, bytes of UTF-8 sequences could be negative where
            // char is signed and would be blanked too.
            out += c == '\n' ? "\\n" : " ";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// A screen text (code page 437) as UTF-8.
std::string fromScreen(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const char32_t u = kCp437Typed[static_cast<unsigned char>(c)];
        // A newline stays a line break whatever the table holds for it, since the rules text is
        // sent with its lines. A byte without a character becomes a space.
        appendUtf8(out, c == '\n' ? U'\n' : u == 0 ? U' ' : u);
    }
    return out;
}

// Writes keys as a JSON array of byte values, so control keys need no escaping: "w" gives [119]
// and ESC gives [27].
std::string bytes(std::string_view keys) {
    std::string out = "[";
    for (const char c : keys) {
        if (out.size() > 1) out += ',';
        out += std::to_string(static_cast<unsigned char>(c));
    }
    return out + "]";
}

// What a button shows and the keys it stands for. The side is 0 or 1, one less than the player's
// number during a choice. Label and hint are UTF-8 and already translated, as they go straight
// into the JSON.
struct Button {
    int side;
    std::string_view action;
    std::string label;
    std::string hint;
    std::string keys;
    int colour;
};

// Each button becomes an array without field names, so the order side, action, label, hint, keys,
// colour is the contract with whoever reads it. Changing it here means changing it there.
std::string buttonsJson(const std::vector<Button>& buttons) {
    std::string out = "[";
    for (const Button& b : buttons) {
        if (out.size() > 1) out += ',';
        out += "[" + std::to_string(b.side) + "," + jsonString(b.action) + "," + jsonString(b.label) + "," + jsonString(b.hint) +
               "," + bytes(b.keys) + "," + std::to_string(b.colour) + "]";
    }
    return out + "]";
}

// Where a tap chooses a square: the square with its mark's row under it and
// column beside it, and half the gap to its neighbours.
std::string squareTarget(int square, std::string_view keys) {
    // The square's number is the index as it stands, with no one taken off. An origin of 100,50
    // gives a target starting at 76,42 that is 147 wide and 136 high.
    const SquareGeometry& g = kSquareGeometry[static_cast<std::size_t>(square)];
    return "[" + std::to_string(g.originX - 24) + "," + std::to_string(g.originY - 8) + ",147,136," + bytes(keys) + "]";
}

// "vak 3, kolom 5": what an assignment plays.
std::string assignmentWords(int mover, int square, int line) {
    // Player 1 places on a column and player 2 on a row, so the same two dice read differently for
    // each.
    return filled(mover == 1 ? "vak {1}, kolom {2}" : "vak {1}, rij {2}", {std::to_string(square), std::to_string(line)});
}

// Pages count from 1 here and from 0 in rulesPage(). A number outside the body pages gives the
// closing wish and credit instead of an index out of range.
std::string rulesPageText(int page) {
    if (page >= 1 && page <= static_cast<int>(kRulesBodyPages)) {
        return fromScreen(rulesPage(static_cast<std::size_t>(page - 1)));
    }
    return fromScreen(translated(kRulesContext, kRulesWish)) + "\n\n" +
           fromScreen(translated(kRulesContext, kRulesCredit));
}

// What a phone held upright says under its picture.
std::string turnHint() { return ",\"turn\":" + jsonString(filled("Draai je telefoon voor een groter beeld.")); }

}  // namespace

// Builds the start screen's choices. The hints depend on the chosen seats: anything but the
// computer as player 2 is worded as the computer beginning.
std::string startMoment(bool savedGame, ComputerPlays plays, ComputerLevel level) {
    std::vector<Button> buttons;
    if (savedGame) buttons.push_back({0, "carry-on", filled("Bewaard spel"), filled("verder spelen"), "3", 14});
    buttons.push_back({0, "two", filled("Twee spelers"), filled("hier samen"), "1", 11});
    buttons.push_back({0, "computer", filled("Tegen de computer"),
                       plays == ComputerPlays::kPlayer2 ? filled("jij begint") : filled("de computer begint"), "2", 13});
    buttons.push_back({1, "level", filled("Niveau"), std::string(translated(kPageContext, levelName(level))), "N", 3});
    buttons.push_back({1, "beginner", filled("Wie begint"),
                       plays == ComputerPlays::kPlayer2 ? filled("jij") : filled("de computer"), "B", 3});
    // A saved game takes key 3 for carrying on, which moves this choice to 4. The two keys must
    // change together.
    buttons.push_back({1, "far", filled("Op afstand"), filled("met een link"), savedGame ? "4" : "3", 7});
    return "{\"kind\":\"start\",\"buttons\":" + buttonsJson(buttons) + ",\"targets\":[]" + turnHint() + "}";
}

// The literal is left open on purpose: turnHint() starts with a comma and adds one more field
// before the closing brace.
std::string quietMoment() { return R"({"kind":"between","buttons":[],"targets":[])" + turnHint() + "}"; }

std::string winnerWords(int score1, int score2) {
    if (score1 == score2) return filled("Gelijkspel: {1} tegen {2}.", {std::to_string(score1), std::to_string(score2)});
    // The winner's score is named first, whichever player has it: 12 and 30 give player 2 winning
    // with 30 against 12.
    const bool first = score1 > score2;
    return filled("Speler {1} wint met {2} tegen {3}.",
                  {first ? "1" : "2", std::to_string(first ? score1 : score2), std::to_string(first ? score2 : score1)});
}

// Turns one moment into the JSON the page draws from. The switch sets the kind and collects
// buttons, targets and extra fields; the end joins them, so a case that breaks early still gives a
// complete object with empty lists.
std::string pageMoment(const Moment& moment) {
    std::vector<Button> buttons;
    std::vector<std::string> targets;
    std::string kind;
    std::string extra;
    const GameState& game = moment.game;
    // Sides count from 0 and players from 1.
    const int side = moment.mover - 1;
    switch (moment.kind) {
        case Moment::Kind::kRulesPages:
            kind = "rules";
            buttons.push_back({0, "skip", filled("Regels overslaan"), "ESC", std::string{kEsc}, 12});
            buttons.push_back({1, "next", filled("Verder"), filled("pagina {1}/6", {std::to_string(moment.rulesPage)}),
                               "w", 11});
            // A tap anywhere on the picture turns the page, as a key does.
            targets.push_back("[0,0,640,480," + bytes("w") + "]");
            // Extra fields bring their own leading comma, because they are pasted in right after
            // the targets.
            extra = ",\"text\":" + jsonString(rulesPageText(moment.rulesPage));
            break;
        case Moment::Kind::kBetween: kind = "between"; break;
        case Moment::Kind::kChoice: {
            kind = "choice";
            // When someone elsewhere is choosing, the moment is still a choice, but without
            // buttons or targets, so nothing here can play for them.
            if (!moment.moverHere) break;
            // Indexed by the player's number itself, not by side.
            const std::string confirm{game.confirmKey[static_cast<std::size_t>(moment.mover)]};
            buttons.push_back({side, "stop", filled("Stop"), "ESC", std::string{kEsc}, 12});
            // With equal dice, such as 4 and 4, swapping changes nothing, so the swap button and
            // the second target are left out.
            const bool twoWays = game.squareDie != game.lineDie;
            if (twoWays) {
                // The dice are passed the other way round, so the hint shows what a swap would
                // give: with 3 on the square and 5 on the line, player 1 reads square 5, column 3
                // here and square 3, column 5 at confirm.
                buttons.push_back({side, "swap", filled("Wissel"),
                                   assignmentWords(moment.mover, game.lineDie, game.squareDie), kSwapKey, 7});
            }
            buttons.push_back({side, "confirm", filled("Bevestig"),
                               assignmentWords(moment.mover, game.squareDie, game.lineDie), confirm,
                               playerColour(moment.mover)});
            // Tapping the square already chosen sends the confirm key; tapping the other die's
            // square sends the swap key.
            targets.push_back(squareTarget(game.squareDie, confirm));
            if (twoWays) targets.push_back(squareTarget(game.lineDie, kSwapKey));
            break;
        }
        case Moment::Kind::kAskingStop: {
            kind = "question";
            // Whoever asked answers; the person here asked in another seat's
            // choice, on his own player's side.
            if (!moment.askedHere) break;
            // If the mover is not here, the asker is the other player: mover 1 gives side 1 and
            // mover 2 gives side 0.
            const int asker = moment.moverHere ? side : 2 - moment.mover;
            buttons.push_back({asker, "yes", filled("Ja, stoppen"), "SPACE", std::string{kSpace}, 9});
            // Any other key says no and then counts at the choice: two swaps
            // say no and leave the choice as it was.
            buttons.push_back({asker, "no", filled("Nee, verder"), filled("de keuze blijft"),
                               std::string{kSwapKey} + kSwapKey, 7});
            break;
        }
        case Moment::Kind::kLastMove:
            kind = "last";
            extra = ",\"end\":" + jsonString(winnerWords(game.scores(1), game.scores(2)));
            break;
        case Moment::Kind::kStopped:
            kind = "stopped";
            extra = ",\"end\":" + jsonString(filled("Het spel is gestopt."));
            break;
    }
    std::string targetList = "[";
    // The list starts as "[", so a size above 1 means an entry is already there and a comma is
    // due. Targets are finished JSON and are not quoted again.
    for (const std::string& t : targets) targetList += (targetList.size() > 1 ? "," : "") + t;
    targetList += "]";
    return "{\"kind\":" + jsonString(kind) + ",\"buttons\":" + buttonsJson(buttons) + ",\"targets\":" + targetList +
           extra + turnHint() + "}";
}

}  // namespace vexa::app
