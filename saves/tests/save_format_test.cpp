// SPDX-License-Identifier: GPL-2.0-or-later
// The save's bytes: a game survives the round trip at every move, and every
// kind of damage is refused by the check meant for it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>

#include "saves/save_format.h"
#include "saves/tests/seeded_game.h"

namespace vexa::saves {
namespace {

using testing::diceOfMove;
using testing::swapsInMove;

// Builds games from seeded dice, encodes them and checks what decodeSave makes of the bytes, whole
// or damaged. The state is obtained by replaying the moves, so moves and state agree until a test
// changes a byte. Damage tests either leave the checksum stale, to see it or an earlier check
// refuse, or call resign to get past it to the range checks and the comparison with the replayed
// moves. The expected problems fix the order of the checks: the version before the checksum, the
// checksum before the ranges, the ranges before the replay.
SavedGame seededGame(std::uint64_t seed, int moves, SavedSeats seats = {}) {
    SavedGame game;
    game.seats = seats;
    for (int k = 1; k <= moves; ++k) {
        const auto faces = diceOfMove(seed, k);
        // Move k is stored at index k - 1. A double is never marked as swapped, whatever the seed
        // says, because the decoder refuses a swapped double.
        game.moves[static_cast<std::size_t>(k - 1)] = {static_cast<std::uint8_t>(faces[0]),
                                                       static_cast<std::uint8_t>(faces[1]),
                                                       faces[0] != faces[1] && swapsInMove(seed, k)};
    }
    game.moveCount = moves;
    game.state = replayMoves({game.moves.data(), static_cast<std::size_t>(moves)});
    return game;
}

std::vector<std::uint8_t> bytesOf(const SavedGame& game) {
    EncodedSave encoded;
    encodeSave(game, encoded);
    // The bytes are copied into a vector because encoded is gone once the function returns, and
    // the tests need a buffer they can change.
    return {encoded.view().begin(), encoded.view().end()};
}

// After a change to the body, the checksum made right again, so the check
// behind it is the one that must see the change.
void resign(std::vector<std::uint8_t>& bytes) {
    // The checksum is the last part of the save and covers all bytes before it, the header
    // included.
    const std::size_t checked = bytes.size() - kChecksumBytes;
    const std::uint32_t crc = crc32({bytes.data(), checked});
    // The lowest byte goes first: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i) bytes[checked + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
}

TEST(SaveFormat, EveryMoveOfManyGamesComesBackAsItWas) {
    for (std::uint64_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        for (int moves = 1; moves < kGameMoves; moves += 1) {
            // seed % 4 takes the seats through all four values: seeds 1 to 6 give 1, 2, 3, 0, 1,
            // 2.
            const SavedGame game = seededGame(seed, moves, {static_cast<std::uint8_t>(seed % 4), 1});
            const DecodedSave decoded = decodeSave(bytesOf(game));
            ASSERT_EQ(decoded.problem, SaveProblem::kNone) << "after move " << moves << ": " << decoded.detail;
            EXPECT_EQ(decoded.game, game) << "after move " << moves;
        }
    }
}

TEST(SaveFormat, ChecksumIsTheStandardCrc32) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (const std::size_t size : {0u, 1u, 3u, 255u, 256u, 1000u}) {
        std::vector<std::uint8_t> bytes(size);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        // The leading colons pick zlib's function over the one under test. For size 0 both must
        // give 0, the value zlib starts from.
        EXPECT_EQ(crc32(bytes), ::crc32(0L, bytes.data(), static_cast<uInt>(bytes.size()))) << size << " bytes";
    }
}

TEST(SaveFormat, CutShortAtEveryByteIsRefused) {
    const std::vector<std::uint8_t> whole = bytesOf(seededGame(3, 80));
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const DecodedSave decoded = decodeSave({whole.data(), size});
        // Which check refuses depends on where the cut falls, so only the refusal itself is asked
        // for.
        EXPECT_NE(decoded.problem, SaveProblem::kNone) << "cut at " << size;
    }
    std::vector<std::uint8_t> longer = whole;
    longer.push_back(0);
    // One byte too many must be reported as a wrong size and not as a bad checksum, although the
    // last four bytes are no longer the stored checksum.
    EXPECT_EQ(decodeSave(longer).problem, SaveProblem::kWrongSize);
}

TEST(SaveFormat, EveryFlippedBitIsRefused) {
    const std::vector<std::uint8_t> whole = bytesOf(seededGame(4, 120));
    for (std::size_t at = 0; at < whole.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<std::uint8_t> bytes = whole;
            bytes[at] ^= static_cast<std::uint8_t>(1 << bit);
            // The checksum is left as it was. CRC-32 detects any single changed bit, so a flip
            // that passes the header checks is still caught there.
            EXPECT_NE(decodeSave(bytes).problem, SaveProblem::kNone) << "byte " << at << " bit " << bit;
        }
    }
}

// Offsets in the body (after the 12 header bytes).
constexpr std::size_t kBody = kHeaderBytes;
// These offsets are written out by hand, so a change of the save's layout must be followed here,
// or the tests below damage another field than they name.
constexpr std::size_t kSeats = kBody;
constexpr std::size_t kLevel = kBody + 1;
constexpr std::size_t kMovesLeft = kBody + 2;
constexpr std::size_t kPlayer = kBody + 4;
constexpr std::size_t kExtraTurn = kBody + 5;
// Three scores of two bytes each, player 1, player 2 and the bank, which puts the board at 12.
constexpr std::size_t kScores = kBody + 6;
constexpr std::size_t kBoard = kBody + 12;
// The board takes 288 bytes, 8 squares of 6 by 6 cells. The line status takes 72, two groups of
// 36, counted from 1 in messages: offset 40 is 36 + 0 * 6 + 4, so (2, 1, 5).
constexpr std::size_t kLineStatus = kBoard + 288;
constexpr std::size_t kMoves = kLineStatus + 72;

// Square, row and column count from 1. Squares 7 and 8 hold the savings and lie in the same block
// as the play squares.
std::size_t cellAt(int square, int row, int column) { return kBoard + Board::index(square, row, column); }

// A value just outside what a field may hold, and the exact text by which the decoder must name
// that field.
struct OutOfRange {
    const char* name;
    std::size_t at;
    std::vector<std::uint8_t> value;  // little-endian bytes written at `at`
    const char* field;                // what the refusal names
};

TEST(SaveFormat, EachFieldOutOfRangeIsRefusedByName) {
    // Many values sit right beside a limit: 0x0289 is 649, one over a player's most, and 0xffff is
    // -1 as a signed 16-bit number. A move byte is the pair of dice in base six, plus 36 when
    // swapped, so 36 + 7 is a swapped double two.
    const std::vector<OutOfRange> cases = {
        {"seats beyond both", kSeats, {4}, "computer seats"},
        {"level beyond sterk", kLevel, {3}, "computer level"},
        {"no moves left", kMovesLeft, {0, 0}, "moves left"},
        {"more moves left than a game has", kMovesLeft, {217, 0}, "moves left"},
        {"negative moves left", kMovesLeft, {0xff, 0xff}, "moves left"},
        {"player 0", kPlayer, {0}, "current player"},
        {"player 3", kPlayer, {3}, "current player"},
        {"extra turn 2", kExtraTurn, {2}, "extra turn"},
        {"negative score", kScores, {0xff, 0xff}, "score 1"},
        {"player 2 beyond the most", kScores + 2, {0x89, 0x02}, "score 2"},
        {"bank beyond 36 pillars", kScores + 4, {217, 0}, "score 3"},
        {"play cell 1", cellAt(2, 3, 4), {1}, "board cell (2, 3, 4)"},
        {"play cell 13", cellAt(6, 6, 6), {13}, "board cell (6, 6, 6)"},
        {"savings 7", cellAt(8, 1, 1), {7}, "board cell (8, 1, 1)"},
        {"savings 255", cellAt(7, 6, 6), {255}, "board cell (7, 6, 6)"},
        {"line count of six cells not blocked", kLineStatus, {6}, "line status (1, 1, 1)"},
        {"line status 61", kLineStatus + 71, {61}, "line status (2, 6, 6)"},
        {"line count 59", kLineStatus + 40, {59}, "line status (2, 1, 5)"},
        {"move byte 72", kMoves, {72}, "move 1"},
        {"a swapped double", kMoves + 4, {36 + 7}, "move 5"},
    };
    const std::vector<std::uint8_t> whole = bytesOf(seededGame(5, 30));
    for (const OutOfRange& c : cases) {
        std::vector<std::uint8_t> bytes = whole;
        for (std::size_t i = 0; i < c.value.size(); ++i) bytes[c.at + i] = c.value[i];
        resign(bytes);
        const DecodedSave decoded = decodeSave(bytes);
        // The changed value would not fit the replayed moves either, so this also holds the
        // decoder to checking ranges before it replays.
        EXPECT_EQ(decoded.problem, SaveProblem::kOutOfRange) << c.name;
        EXPECT_EQ(decoded.detail, c.field) << c.name;
    }
}

// One byte changed to a value that is allowed in its field but contradicts the moves, with the
// part of the state the decoder must name.
struct Disagreement {
    const char* name;
    std::size_t at;
    std::uint8_t value;
    const char* part;
};

TEST(SaveFormat, AStateTheMovesDoNotGiveIsRefused) {
    const SavedGame game = seededGame(6, 100);
    const std::vector<std::uint8_t> whole = bytesOf(game);
    // Find cells of each kind to change into another value in range.
    std::size_t freeCell = 0, greenCell = 0;
    for (int s = 1; s <= kPlaySquares; ++s)
        for (int r = 1; r <= 6; ++r)
            for (int c = 1; c <= 6; ++c) {
                if (game.state.board(s, r, c) == kFree && freeCell == 0) freeCell = cellAt(s, r, c);
                if (game.state.board(s, r, c) == kOccupied && greenCell == 0) greenCell = cellAt(s, r, c);
            }
    ASSERT_NE(freeCell, 0u);
    ASSERT_NE(greenCell, 0u);
    // Each change stays in range, or the range check would answer first. The savings balance wraps
    // by % 7, so 6 becomes 0; 3 - player swaps 1 and 2; 1 - extraTurn swaps 0 and 1.
    const std::vector<Disagreement> cases = {
        {"a piece more", freeCell, kOccupied, "board"},
        {"a piece blocked that no full line holds", greenCell, kBlocked, "board"},
        {"a savings balance more", cellAt(8, 2, 2), static_cast<std::uint8_t>((game.state.board(8, 2, 2) + 1) % 7),
         "board"},
        {"a line blocked that is not full", kLineStatus + 3, 60, "line status"},
        {"player 1's score one more", kScores, static_cast<std::uint8_t>(game.state.scores(1) + 1), "scores"},
        {"the bank's score one more", kScores + 4, static_cast<std::uint8_t>(game.state.scores(kBank) + 1), "scores"},
        {"the other player to move", kPlayer, static_cast<std::uint8_t>(3 - game.state.currentPlayer), "turn"},
        {"the extra turn flipped", kExtraTurn, static_cast<std::uint8_t>(1 - game.state.extraTurn), "turn"},
    };
    for (const Disagreement& c : cases) {
        std::vector<std::uint8_t> bytes = whole;
        bytes[c.at] = c.value;
        resign(bytes);
        const DecodedSave decoded = decodeSave(bytes);
        EXPECT_EQ(decoded.problem, SaveProblem::kDisagrees) << c.name << ": " << decoded.detail;
        EXPECT_EQ(decoded.detail, c.part) << c.name;
    }
    // A move fewer than the counter says is a wrong size, not a game.
    std::vector<std::uint8_t> shorter(whole.begin(), whole.end() - kChecksumBytes - 1);
    // Byte 10 is the low byte of the body's size. The body shrinks from 472 to 471 bytes, 0x1d8 to
    // 0x1d7, so the high byte stays right and only the moves counter contradicts the length.
    shorter[10] = static_cast<std::uint8_t>(shorter.size() - kHeaderBytes);
    // Four empty bytes make room for the checksum that resign writes next.
    shorter.insert(shorter.end(), 4, 0);
    resign(shorter);
    EXPECT_EQ(decodeSave(shorter).problem, SaveProblem::kWrongSize);
}

TEST(SaveFormat, HeaderProblemsAreNamed) {
    std::vector<std::uint8_t> bytes = bytesOf(seededGame(2, 10));
    std::vector<std::uint8_t> newer = bytes;
    // The checksum is not renewed, so the version has to be judged first: a save from a later
    // program is named as such and not called damaged.
    newer[8] = kSaveVersion + 1;
    const DecodedSave fromLater = decodeSave(newer);
    EXPECT_EQ(fromLater.problem, SaveProblem::kNewerVersion);
    EXPECT_EQ(fromLater.version, kSaveVersion + 1);
    EXPECT_NE(describeProblem(fromLater).find("nieuwere"), std::string::npos);
    std::vector<std::uint8_t> zero = bytes;
    zero[8] = 0;
    // Version 0 is not newer than this one, so it gets a problem of its own.
    EXPECT_EQ(decodeSave(zero).problem, SaveProblem::kUnknownVersion);
    std::vector<std::uint8_t> other = bytes;
    other[0] = 'W';
    EXPECT_EQ(decodeSave(other).problem, SaveProblem::kNotASave);
    std::vector<std::uint8_t> flipped = bytes;
    // The header is intact here, so the damaged move byte is left for the checksum to report.
    flipped[kMoves] ^= 1;
    EXPECT_EQ(decodeSave(flipped).problem, SaveProblem::kChecksum);
}

}  // namespace
}  // namespace vexa::saves
