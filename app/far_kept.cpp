// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/far_kept.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "saves/save_file.h"
#include "words/words.h"

namespace vexa::app {

namespace {

// The save in the game's own folder, the results in the state folder's
// history; the link goes before the save.
class FarStorage final : public saves::Storage {
public:
    // The save and the results get separate folder storages, because the save lives in the game's
    // own folder while the history stays in the state folder.
    FarStorage(const std::string& stateFolder, const std::string& folder, std::string linkPath)
        : game_(saves::folderStorage(folder)), history_(saves::folderStorage(stateFolder)), linkPath_(std::move(linkPath)) {}

    std::string where() const override { return game_->where(); }
    Contents readSave() override { return game_->readSave(); }
    std::string replaceSave(std::span<const std::uint8_t> bytes) override { return game_->replaceSave(bytes); }
    // Only the save moves here; the link file stays, so secret() still finds it.
    std::string moveSaveAside(const std::string& label, std::string& error) override {
        return game_->moveSaveAside(label, error);
    }
    bool removeSave(std::string& error) override {
        // A link that is already gone (ENOENT) counts as removed, so a removal cut short after
        // this step can be repeated. Any other failure returns before the save is touched, and
        // link and save stay together.
        if (::unlink(linkPath_.c_str()) != 0 && errno != ENOENT) {
            error = translated(saves::kSavingContext, "kan {1} niet verwijderen", {linkPath_}) + ": " + std::strerror(errno);
            return false;
        }
        return game_->removeSave(error);
    }
    saves::History readResults() override { return history_->readResults(); }
    std::string appendResult(const saves::GameResult& result) override { return history_->appendResult(result); }

private:
    std::unique_ptr<saves::Storage> game_;
    std::unique_ptr<saves::Storage> history_;
    std::string linkPath_;
};

}  // namespace

KeptFarGame::KeptFarGame(const std::string& stateFolder) {
    // Leaves both paths empty and storage_ null. The other methods test for this: secret() gives
    // none, keep() gives a message and forget() has nothing to do.
    if (stateFolder.empty()) return;
    folder_ = stateFolder + "/op-afstand";
    linkPath_ = folder_ + "/link";
    storage_ = std::make_unique<FarStorage>(stateFolder, folder_, linkPath_);
}

KeptFarGame::~KeptFarGame() = default;

std::optional<online::Secret> KeptFarGame::secret() const {
    if (folder_.empty()) return std::nullopt;
    std::ifstream in(linkPath_);
    std::string code;
    // Reads one word, which drops the newline keep() writes. A missing or empty file gives none,
    // as on a first start.
    if (!(in >> code)) return std::nullopt;
    return online::secretOf(code);
}

std::string KeptFarGame::keep(const online::Secret& secret) {
    if (folder_.empty()) return std::string{translated(saves::kSavingContext, "geen map")};
    // The folder must exist before the link can be written into it, so its error ends the attempt
    // here.
    if (std::string error = saves::makeDirectories(folder_); !error.empty()) return error;
    const std::string text = online::toBase64Url(secret) + "\n";
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    // The process id in the temporary name keeps two running programs from writing the same one:
    // process 812 uses link.812.new.
    return saves::replaceFileAtomically(folder_, linkPath_, linkPath_ + "." + std::to_string(::getpid()) + ".new", bytes);
}

std::string KeptFarGame::forget() {
    if (!storage_) return {};
    std::string error;
    // The result is not needed, as the error text tells the outcome. Going through storage_ keeps
    // the order of link first, then save.
    storage_->removeSave(error);
    return error;
}

}  // namespace vexa::app
