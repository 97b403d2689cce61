// SPDX-License-Identifier: GPL-2.0-or-later
// The save's bytes: writing them, and every check before a save is trusted.
#include "saves/save_format.h"

#include <algorithm>

#include "rules/doubles_rule.h"
#include "rules/move_resolution.h"
#include "words/words.h"

namespace vexa::saves {

namespace {

// The most a score can reach: a point per double and per save beyond the
// cap, six per blocked line of the player's 36; the bank only blocks pillars.
constexpr int kMostPlayerScore = kGameMoves + kGameMoves + 36 * kBlockedLinePoints;
constexpr int kMostBankScore = 36 * kBlockedLinePoints;
// The 36 pairs of dice take 0 to 35, so adding 36 puts swapped moves at 36 to 71. The decoder also
// divides by it to get the pair back.
constexpr std::uint8_t kSwappedMove = 36;

// Appends to the caller's buffer, low byte first whatever the machine's own order. Starting resets
// `size`, so one EncodedSave can be used again and again; bytes past `size` may be left from an
// earlier, longer save. The buffer holds kLargestSave bytes, enough for kGameMoves moves and no
// more.
class Writer {
public:
    explicit Writer(EncodedSave& out) : out_(out) { out_.size = 0; }
    void byte(std::uint8_t value) { out_.bytes[out_.size++] = value; }
    void u16(std::uint16_t value) {
        byte(static_cast<std::uint8_t>(value & 0xff));
        byte(static_cast<std::uint8_t>(value >> 8));
    }
    void u32(std::uint32_t value) {
        u16(static_cast<std::uint16_t>(value & 0xffff));
        u16(static_cast<std::uint16_t>(value >> 16));
    }

private:
    EncodedSave& out_;
};

// The caller must have made sure that `at + 1` lies within the bytes. Low byte first: 0xd8, 0x00
// reads as 216.
std::uint16_t readU16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t readU32(std::span<const std::uint8_t> bytes, std::size_t at) {
    // The upper half is widened before the shift, so its top bit lands in an unsigned number and
    // not in the sign of an int.
    return readU16(bytes, at) | (static_cast<std::uint32_t>(readU16(bytes, at + 2)) << 16);
}

// Dice 3 and 5 give 2 * 6 + 4 = 16, or 52 when swapped. Both dice must be 1 to 6, or the byte
// would stand for another move.
std::uint8_t moveByte(const SavedMove& move) {
    return static_cast<std::uint8_t>((move.firstDie - 1) * 6 + (move.secondDie - 1) + (move.swapped ? kSwappedMove : 0));
}

std::string cellName(int square, int row, int column) {
    return "board cell (" + std::to_string(square) + ", " + std::to_string(row) + ", " + std::to_string(column) + ")";
}

// The game in a refused result is left at its defaults, so callers look at `problem` before using
// it. Version 0 stands for a refusal made before the version was read.
DecodedSave refused(SaveProblem problem, std::string detail, std::uint16_t version = 0) {
    DecodedSave result;
    result.problem = problem;
    result.detail = std::move(detail);
    result.version = version;
    return result;
}

// Greens + 10 x reds of a line that was not full at its last check: at most
// five cells that are not free.
bool possibleLineCount(int value) {
    if (value == kBlockedLine) return true;
    // The tens digit counts reds and the units digit greens: 23 is 2 + 3 = 5 cells and passes this
    // sum, while 24 makes 6 and does not.
    return value >= 0 && value < kBlockedLine && value / 10 + value % 10 <= kLineCells - 1;
}

}  // namespace

// An unswapped move has its first die on the square, so a different square die shows a swap: dice
// 2 and 5 with square die 5 were swapped. A double cannot show one and is recorded as unswapped,
// which decodeSave insists on.
SavedMove moveOf(const GameState& afterMove) {
    return {static_cast<std::uint8_t>(afterMove.firstDie), static_cast<std::uint8_t>(afterMove.secondDie),
            afterMove.firstDie != afterMove.secondDie && afterMove.squareDie != afterMove.firstDie};
}

// Plays the moves through the same rule functions as a game, with the recorded dice put in place
// of a roll. The dice are not checked here; decodeSave hands over only faces from 1 to 6.
GameState replayMoves(std::span<const SavedMove> moves) {
    GameState state{};
    setUpGame(state);
    for (const SavedMove& move : moves) {
        beginNextTurn(state);
        state.firstDie = move.firstDie;
        state.secondDie = move.secondDie;
        applyDoublesRule(state);
        // The swap has to be in place before the walk starts and the move is resolved, and after
        // the doubles rule has seen the dice as rolled.
        if (move.swapped) {
            state.squareDie = state.secondDie;
            state.lineDie = state.firstDie;
        }
        startWalk(state);
        resolveMove(state);
    }
    return state;
}

std::uint32_t crc32(std::span<const std::uint8_t> bytes) {
    // Built at compile time: entry n is what eight single-bit steps make of byte n, so the loop
    // below handles a whole byte with one lookup. Empty input gives 0, as the two inversions
    // cancel out.
    static constexpr auto kTable = [] {
        std::array<std::uint32_t, 256> table{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        return table;
    }();
    std::uint32_t crc = 0xffffffffu;
    for (const std::uint8_t b : bytes) crc = kTable[(crc ^ b) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

// The order of the writes is the format: decodeSave reads the same fields in the same order, and a
// change to either needs the other and a new kSaveVersion. `moveCount` must be from 0 to
// kGameMoves and, for the save to be read back, equal to 217 less `movesLeft`.
void encodeSave(const SavedGame& game, EncodedSave& out) {
    Writer w(out);
    for (const std::uint8_t m : kSaveMagic) w.byte(m);
    w.u16(kSaveVersion);
    // The length covers the body alone, without header or checksum. It ends the header: 8 bytes of
    // magic, 2 of version and 2 of length make kHeaderBytes.
    w.u16(static_cast<std::uint16_t>(kFixedBodyBytes + static_cast<std::size_t>(game.moveCount)));
    const GameState& s = game.state;
    w.byte(game.seats.computerPlays);
    w.byte(game.seats.computerLevel);
    w.u16(static_cast<std::uint16_t>(s.movesLeft));
    w.byte(static_cast<std::uint8_t>(s.currentPlayer));
    w.byte(static_cast<std::uint8_t>(s.extraTurn));
    for (const std::int16_t score : s.scores.scores) w.u16(static_cast<std::uint16_t>(score));
    for (const std::int16_t cell : s.board.cells) w.byte(static_cast<std::uint8_t>(cell));
    for (const std::int16_t entry : s.lineStatus.entries) w.byte(static_cast<std::uint8_t>(entry));
    for (int i = 0; i < game.moveCount; ++i) w.byte(moveByte(game.moves[static_cast<std::size_t>(i)]));
    // The view is taken before u32 adds its bytes, so the checksum covers everything ahead of
    // itself.
    w.u32(crc32(out.view()));
}

// Each check makes the next one possible: the header must be there before its fields are read, and
// the sizes must agree before the checksum is looked up at the end. Field values are judged after
// that, and the replay comes last because it needs valid dice.
DecodedSave decodeSave(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeaderBytes) return refused(SaveProblem::kTooShort, "header");
    if (!std::equal(kSaveMagic.begin(), kSaveMagic.end(), bytes.begin())) {
        return refused(SaveProblem::kNotASave, "magic");
    }
    const std::uint16_t version = readU16(bytes, 8);
    // The version is judged before length and checksum, since another version may lay those out
    // differently; a newer save is thus reported as newer and not as damaged.
    if (version > kSaveVersion) return refused(SaveProblem::kNewerVersion, "version", version);
    if (version != kSaveVersion) return refused(SaveProblem::kUnknownVersion, "version", version);
    const std::size_t bodyBytes = readU16(bytes, 10);
    if (bytes.size() != kHeaderBytes + bodyBytes + kChecksumBytes) {
        return refused(SaveProblem::kWrongSize, "length", version);
    }
    const std::size_t checked = kHeaderBytes + bodyBytes;
    if (crc32(bytes.first(checked)) != readU32(bytes, checked)) {
        return refused(SaveProblem::kChecksum, "checksum", version);
    }
    // From here on the fixed fields can be read without further length checks; the moves get their
    // own below.
    if (bodyBytes < kFixedBodyBytes) return refused(SaveProblem::kWrongSize, "length", version);

    DecodedSave result;
    result.version = version;
    SavedGame& game = result.game;
    std::size_t at = kHeaderBytes;
    const auto range = [&](const std::string& field) { return refused(SaveProblem::kOutOfRange, field, version); };

    game.seats.computerPlays = bytes[at++];
    if (game.seats.computerPlays > 3) return range("computer seats");
    game.seats.computerLevel = bytes[at++];
    if (game.seats.computerLevel > 2) return range("computer level");
    const auto movesLeft = static_cast<std::int16_t>(readU16(bytes, at));
    at += 2;
    // Zero is refused too: a save is a game in progress, and a finished one has no move left.
    // Values above 32767 turn negative in the cast and fail the lower bound.
    if (movesLeft < 1 || movesLeft > kGameMoves) return range("moves left");
    const std::uint8_t player = bytes[at++];
    if (player != 1 && player != 2) return range("current player");
    const std::uint8_t extraTurn = bytes[at++];
    if (extraTurn > 1) return range("extra turn");
    // Scores, board and line status go into tables of their own, not into the result: they serve
    // only to be compared with the replayed state.
    ScoreTable scores;
    for (int i = 1; i <= 3; ++i) {
        scores(i) = static_cast<std::int16_t>(readU16(bytes, at));
        at += 2;
        if (scores(i) < 0 || scores(i) > (i == kBank ? kMostBankScore : kMostPlayerScore)) {
            return range("score " + std::to_string(i));
        }
    }
    Board board;
    // encodeSave writes the cells in storage order, so these loops rely on the board being stored
    // by square, then row, then column. The line status below likewise goes by player, square and
    // line.
    for (int s = 1; s <= kSquares; ++s) {
        for (int r = 1; r <= kLineCells; ++r) {
            for (int c = 1; c <= kLineCells; ++c) {
                const std::uint8_t value = bytes[at++];
                const bool fits = s <= kPlaySquares ? value == kFree || value == kOccupied || value == kBlocked
                                                    : value <= kSavingsCap;
                if (!fits) return range(cellName(s, r, c));
                board(s, r, c) = value;
            }
        }
    }
    LineStatusTable lineStatus;
    for (int p = 1; p <= kPlayers; ++p) {
        for (int s = 1; s <= kPlaySquares; ++s) {
            for (int l = 1; l <= kLineCells; ++l) {
                const std::uint8_t value = bytes[at++];
                if (!possibleLineCount(value)) {
                    return range("line status (" + std::to_string(p) + ", " + std::to_string(s) + ", " +
                                 std::to_string(l) + ")");
                }
                lineStatus(p, s, l) = value;
            }
        }
    }
    // During move k the counter holds 217 - k: the save holds every move so far.
    game.moveCount = kGameMoves + 1 - movesLeft;
    if (bodyBytes != kFixedBodyBytes + static_cast<std::size_t>(game.moveCount)) {
        return refused(SaveProblem::kWrongSize, "number of moves", version);
    }
    for (int i = 0; i < game.moveCount; ++i) {
        const std::uint8_t value = bytes[at++];
        SavedMove& move = game.moves[static_cast<std::size_t>(i)];
        move.swapped = value >= kSwappedMove;
        const int dice = value % kSwappedMove;
        move.firstDie = static_cast<std::uint8_t>(dice / 6 + 1);
        move.secondDie = static_cast<std::uint8_t>(dice % 6 + 1);
        // Values from 72 up stand for no move, and a swapped double such as 43, dice 2 and 2, is
        // refused so that each move has just one byte. For a valid 52, 52 % 36 = 16 gives back
        // dice 3 and 5.
        if (value >= 2 * kSwappedMove || (move.swapped && move.firstDie == move.secondDie)) {
            return range("move " + std::to_string(i + 1));
        }
    }

    // The rules' own word on it: the moves, played from a new game, must give
    // exactly this board, these totals and blocked lines, this turn.
    game.state = replayMoves({game.moves.data(), static_cast<std::size_t>(game.moveCount)});
    const GameState& s = game.state;
    const auto disagrees = [&](const char* part) { return refused(SaveProblem::kDisagrees, part, version); };
    if (s.board != board) return disagrees("board");
    if (s.lineStatus != lineStatus) return disagrees("line status");
    if (s.scores != scores) return disagrees("scores");
    // The turn is compared as well, because the next turn begins from this state.
    if (s.movesLeft != movesLeft || s.currentPlayer != player || s.extraTurn != extraTurn) return disagrees("turn");
    return result;
}

// Only the problems whose sentence has a {1} pass a version or detail along. The return after the
// switch serves a value outside the enumeration.
std::string describeProblem(const DecodedSave& decoded) {
    constexpr std::string_view kContext = "terminal: saving";
    const auto words = [&](std::string_view dutch) { return std::string{translated(kContext, dutch)}; };
    const std::string version = std::to_string(decoded.version);
    switch (decoded.problem) {
        case SaveProblem::kNone: return words("in orde");
        case SaveProblem::kTooShort: return words("afgebroken");
        case SaveProblem::kNotASave: return words("geen bewaard spel");
        case SaveProblem::kNewerVersion: return translated(kContext, "gemaakt door een nieuwere vexa (bewaarversie {1})", {version});
        case SaveProblem::kUnknownVersion: return translated(kContext, "van een onbekende bewaarversie {1}", {version});
        case SaveProblem::kWrongSize: return translated(kContext, "afgebroken of te lang ({1})", {decoded.detail});
        case SaveProblem::kChecksum: return words("beschadigd (controlesom)");
        case SaveProblem::kOutOfRange: return translated(kContext, "beschadigd ({1} buiten bereik)", {decoded.detail});
        case SaveProblem::kDisagrees: return translated(kContext, "beschadigd ({1} klopt niet met de zetten)", {decoded.detail});
    }
    return words("beschadigd");
}

}  // namespace vexa::saves
