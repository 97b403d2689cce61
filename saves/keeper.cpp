// SPDX-License-Identifier: GPL-2.0-or-later
// The keeper: a save after every move, checked before it is offered.
#include "saves/keeper.h"

#include <ctime>

#include "saves/save_file.h"

namespace vexa::saves {

namespace {

// Joins the two files of one folder behind Storage: the save goes through SaveFile, the results
// through the free functions of results.h.
class FolderStorage final : public Storage {
public:
    explicit FolderStorage(const std::string& directory)
        : file_(directory), resultsPath_(directory + "/results") {
        // Leftover new files are cleared at construction, before this object reads or replaces a
        // save.
        file_.removeStaleNewFiles();
    }

    std::string where() const override { return file_.path(); }
    Contents readSave() override {
        SaveFile::Contents read = file_.read();
        return {read.exists, std::move(read.bytes), std::move(read.error)};
    }
    std::string replaceSave(std::span<const std::uint8_t> bytes) override { return file_.replace(bytes); }
    std::string moveSaveAside(const std::string& label, std::string& error) override {
        return file_.moveAside(label, error);
    }
    bool removeSave(std::string& error) override { return file_.remove(error); }
    History readResults() override { return readHistory(resultsPath_); }
    std::string appendResult(const GameResult& result) override {
        // Opening the results file can create the file but not its folder, so the folder has to be
        // there first.
        if (std::string error = makeDirectories(file_.directory()); !error.empty()) return error;
        // The qualifier is needed: inside the class the plain name finds this member and hides the
        // free function.
        return saves::appendResult(resultsPath_, result);
    }

private:
    SaveFile file_;
    std::string resultsPath_;
};

std::int64_t timeNow() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace

std::unique_ptr<Storage> folderStorage(const std::string& directory) {
    return std::make_unique<FolderStorage>(directory);
}

// The storage is borrowed, not owned, and must outlive the keeper; it may be null. An empty clock
// is replaced by the system time, so clock_ can be called without a check.
GameKeeper::GameKeeper(Storage* storage, Warn warn, Clock clock)
    : storage_(storage), warn_(std::move(warn)), clock_(clock ? std::move(clock) : Clock(timeNow)) {}

void GameKeeper::warnOnce(bool& warned, const std::string& line) {
    if (warned) return;
    // Set even when there is no warn_ to call; callers share the flag, so the first failure
    // silences the later ones.
    warned = true;
    if (warn_) warn_(line);
}

std::optional<SavedGame> GameKeeper::savedGame() {
    if (storage_ == nullptr) return std::nullopt;
    Storage::Contents contents = storage_->readSave();
    if (!contents.exists) return std::nullopt;
    // An unreadable save is not moved aside, unlike one that was read and failed its check.
    if (!contents.error.empty()) {
        // Left where it is: it may be readable again once the cause is gone.
        if (warn_) warn_(translated(kSavingContext, "het bewaarde spel kan niet gelezen worden ({1}); {2}",
                                    {contents.error, translated(kSavingContext, kNewGameBegins)}));
        return std::nullopt;
    }
    DecodedSave decoded = decodeSave(contents.bytes);
    if (decoded.problem == SaveProblem::kNone) return decoded.game;
    // The label keeps a save from a newer version apart from a broken one; every other problem
    // counts as damaged.
    const bool newer = decoded.problem == SaveProblem::kNewerVersion;
    std::string error;
    const std::string aside = storage_->moveSaveAside(newer ? "newer" : "damaged", error);
    std::string line = translated(kSavingContext, "het bewaarde spel in {1} is {2}", {storage_->where(), describeProblem(decoded)});
    line += aside.empty() ? translated(kSavingContext, "; het kan niet apart gezet worden ({1})", {error})
                          : translated(kSavingContext, "; apart gezet als {1}", {aside});
    // Goes to warn_ directly and leaves storageWarned_ alone, so a later failure to write is still
    // reported.
    if (warn_) warn_(line + "; " + std::string{translated(kSavingContext, kNewGameBegins)});
    // Not moved aside: it would be offered, and refused, at every start;
    // the new game's first save replaces it.
    return std::nullopt;
}

void GameKeeper::beginNew(const SavedSeats& seats) {
    game_ = SavedGame{};
    game_.seats = seats;
}

// Takes over the moves and their count too, so the next move is added behind the recorded ones.
void GameKeeper::carryOn(const SavedGame& game) { game_ = game; }

void GameKeeper::afterMove(const GameState& state) {
    // The bound keeps the index inside the array; with a full record the move is dropped but the
    // state is still taken over.
    if (game_.moveCount < kGameMoves) game_.moves[static_cast<std::size_t>(game_.moveCount++)] = moveOf(state);
    game_.state = state;
    // The last move: the final scoring follows at once, nothing is left to carry on.
    if (state.movesLeft <= 1) {
        // movesLeft is still 1 when the last move has been made: at 2 the game is saved, at 1 it
        // ends here and no save is written.
        gameOver(state);
        return;
    }
    if (storage_ == nullptr) {
        warnOnce(storageWarned_,
                 std::string{translated(kSavingContext, "nergens om het spel te bewaren (XDG_STATE_HOME noch HOME is "
                                                        "gezet); verder zonder te bewaren")});
        return;
    }
    encodeSave(game_, encoded_);
    // A failure does not switch saving off. The next move tries again, and only the repeated
    // message is held back.
    const std::string error = storage_->replaceSave(encoded_.view());
    if (!error.empty()) {
        warnOnce(storageWarned_, translated(kSavingContext, "kan het spel niet bewaren ({1}); verder zonder te bewaren", {error}));
    }
}

void GameKeeper::removeSave() {
    if (storage_ == nullptr) return;
    std::string error;
    if (!storage_->removeSave(error)) {
        warnOnce(storageWarned_, translated(kSavingContext, "kan het bewaarde spel niet verwijderen ({1})", {error}));
    }
}

void GameKeeper::gameOver(const GameState& state) {
    playedOut_ = true;
    // The result first: a crash between the two then repeats a line rather
    // than losing one.
    if (storage_ != nullptr) {
        // The state is the one after the last move, without the final scoring; resultOf adds that
        // on a copy. A failed append is reported and the save is still removed.
        if (const std::string error = storage_->appendResult(resultOf(state, game_.seats, clock_())); !error.empty()) {
            warnOnce(storageWarned_, translated(kSavingContext, "kan de partij niet bij de uitslagen zetten ({1})", {error}));
        }
    }
    removeSave();
}

// Leaves playedOut_ false and writes no result: a stopped game does not enter the history.
void GameKeeper::stopped() { removeSave(); }

}  // namespace vexa::saves
