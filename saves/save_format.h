// SPDX-License-Identifier: GPL-2.0-or-later
// A game in progress as bytes and back: what it takes to carry the game on
// in another run, checked as untrusted input before it is used.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "rules/game_state.h"

namespace vexa::saves {

inline constexpr std::uint16_t kSaveVersion = 1;
inline constexpr std::array<std::uint8_t, 8> kSaveMagic{'V', 'E', 'X', 'A', 'S', 'A', 'V', 'E'};
inline constexpr int kGameMoves = 216;

// Who presses whose keys, in the save's own numbers so the format does not
// follow the option types around: 0 nobody (two people), 1 player 1,
// 2 player 2, 3 both; level 0 makkelijk, 1 normaal, 2 sterk.
struct SavedSeats {
    std::uint8_t computerPlays = 0;
    std::uint8_t computerLevel = 2;

    bool operator==(const SavedSeats&) const = default;
};

// One move as the player made it: the dice as rolled and whether he swapped
// them (first die to the line, second to the square).
struct SavedMove {
    std::uint8_t firstDie = 1;
    std::uint8_t secondDie = 1;
    bool swapped = false;

    bool operator==(const SavedMove&) const = default;
};

// What the state after a completed move says about that move.
SavedMove moveOf(const GameState& afterMove);

// A game after its last completed move: the seats, every move so far and the
// state they led to. Fixed size: keeping it up to date allocates nothing.
struct SavedGame {
    SavedSeats seats;
    GameState state;  // as after the last move: the next turn begins from it
    std::array<SavedMove, kGameMoves> moves{};
    int moveCount = 0;

    bool operator==(const SavedGame&) const = default;
};

// The state the rules reach from a new game through these moves.
GameState replayMoves(std::span<const SavedMove> moves);

// Header (magic, version, body length), body, CRC-32 of all before it.
inline constexpr std::size_t kHeaderBytes = 12;
inline constexpr std::size_t kChecksumBytes = 4;
// Seats, turn, scores, board, line status; then one byte per move.
inline constexpr std::size_t kFixedBodyBytes = 2 + 4 + 6 + kSquares * kLineCells * kLineCells +
                                               kPlayers * kPlaySquares * kLineCells;
inline constexpr std::size_t kLargestSave = kHeaderBytes + kFixedBodyBytes + kGameMoves + kChecksumBytes;

struct EncodedSave {
    std::array<std::uint8_t, kLargestSave> bytes{};
    std::size_t size = 0;

    std::span<const std::uint8_t> view() const { return {bytes.data(), size}; }
};

void encodeSave(const SavedGame& game, EncodedSave& out);

// Why a save is not used, in the order the checks run.
enum class SaveProblem {
    kNone,
    kTooShort,      // shorter than its header
    kNotASave,      // the magic is wrong
    kNewerVersion,  // made by a later program: it may well be sound
    kUnknownVersion,
    kWrongSize,     // the length the header gives is not the file's
    kChecksum,
    kOutOfRange,    // a field holds a value no game can have
    kDisagrees,     // the state is not what the rules make of the moves
};

struct DecodedSave {
    SaveProblem problem = SaveProblem::kNone;
    std::string detail;  // the field or part at fault
    std::uint16_t version = 0;
    SavedGame game;
};

DecodedSave decodeSave(std::span<const std::uint8_t> bytes);

// The problem in a few words, for the line that tells the player.
std::string describeProblem(const DecodedSave& decoded);

// CRC-32 (IEEE 802.3, as zlib's crc32). Our own: the browser build has no zlib.
std::uint32_t crc32(std::span<const std::uint8_t> bytes);

}  // namespace vexa::saves
