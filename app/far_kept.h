// SPDX-License-Identifier: GPL-2.0-or-later
// The inviting desktop's game with someone far away, kept so that a
// restarted vexa --online rejoins it with the same link.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "online/secret.h"
#include "saves/keeper.h"

namespace vexa::app {

// Kept in op-afstand/ in the state folder, apart from the plain game (a
// plain vexa and vexa --online never carry on each other's game): its save
// as game.sav, replaced after every move as the plain one is, and the
// secret of its link in `link` beside it, written in one step before the
// game begins. Its results join the state folder's history with the others.
class KeptFarGame {
public:
    // An empty `stateFolder`: nothing can be kept.
    explicit KeptFarGame(const std::string& stateFolder);
    ~KeptFarGame();

    // The secret of the kept game's link: a restart rejoins that game.
    std::optional<online::Secret> secret() const;
    // Keeps the secret of a new game's link. Empty, or what failed.
    std::string keep(const online::Secret& secret);
    // Link and save forgotten (a new game with a new link). Empty, or what failed.
    std::string forget();
    // The keeper's storage, none where nothing can be kept. The game's end
    // (played out or stopped) forgets the link before the save, so an ended
    // game is never rejoined, even after a crash between the two.
    saves::Storage* storage() { return storage_.get(); }

private:
    std::string folder_;
    std::string linkPath_;
    std::unique_ptr<saves::Storage> storage_;
};

}  // namespace vexa::app
