// SPDX-License-Identifier: GPL-2.0-or-later
// Keeps the game in progress where the platform keeps state: written after
// every move, offered at the next start, removed when the game ends, and a
// line in the history for every finished game. Nothing here can stop the
// game: whatever fails is said once and the game goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "saves/results.h"
#include "saves/save_format.h"
#include "words/words.h"

namespace vexa::saves {

// Where the lines about keeping the game stand in the catalogues, and the
// end of the line that says a new game begins instead of the saved one.
inline constexpr std::string_view kSavingContext = "terminal: saving";
inline constexpr std::string_view kNewGameBegins = "een nieuw spel begint";

// Where saves and results go: a folder on the desktop, the page's storage
// in the browser.
class Storage {
public:
    virtual ~Storage() = default;
    // Where it is, for the lines that tell the player.
    virtual std::string where() const = 0;
    struct Contents {
        bool exists = false;
        std::vector<std::uint8_t> bytes;
        std::string error;  // there is one, but it cannot be read
    };
    virtual Contents readSave() = 0;
    // Replaces the save in one step (never half of one). Empty on success.
    virtual std::string replaceSave(std::span<const std::uint8_t> bytes) = 0;
    // Keeps the save under another name, never read again; the new name, or
    // empty with `error` set.
    virtual std::string moveSaveAside(const std::string& label, std::string& error) = 0;
    // True when no save is left.
    virtual bool removeSave(std::string& error) = 0;
    virtual History readResults() = 0;
    virtual std::string appendResult(const GameResult& result) = 0;
};

// The desktop's: game.sav and results in a folder (see save_file.h).
std::unique_ptr<Storage> folderStorage(const std::string& directory);

class GameKeeper {
public:
    using Warn = std::function<void(const std::string& line)>;
    using Clock = std::function<std::int64_t()>;  // seconds since the epoch

    // No storage: nothing is kept, and the first move says so once.
    GameKeeper(Storage* storage, Warn warn, Clock clock = {});

    // The saved game to offer, when there is a sound one. One that fails a
    // check is moved aside with one line and nothing is offered.
    std::optional<SavedGame> savedGame();

    // A new game for these seats, or the saved one carried on.
    void beginNew(const SavedSeats& seats);
    void carryOn(const SavedGame& game);

    // After every completed move: the move joins the record and the save is
    // replaced (allocating nothing while saving works). After the last move
    // the result joins the history and the save goes instead.
    void afterMove(const GameState& state);
    // A confirmed stop: the save goes.
    void stopped();
    // The game was played to its last move.
    bool playedOut() const { return playedOut_; }

    const SavedGame& game() const { return game_; }

private:
    void gameOver(const GameState& state);
    void warnOnce(bool& warned, const std::string& line);
    void removeSave();

    Storage* storage_;
    Warn warn_;
    Clock clock_;
    SavedGame game_;
    EncodedSave encoded_;
    // One line for whatever cannot be written: a full disk says so once,
    // not at every move and again at the end.
    bool storageWarned_ = false;
    bool playedOut_ = false;
};

}  // namespace vexa::saves
