// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop's saved game on disk: replaced atomically after every move,
// read back at the next start, moved aside when it cannot be used.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vexa::saves {

// Where the platform keeps state: $XDG_STATE_HOME/vexa, or
// $HOME/.local/state/vexa (a relative XDG_STATE_HOME is ignored, as the
// base directory rules ask). Empty when neither gives an absolute path.
std::string stateDirectory(const char* xdgStateHome, const char* home);
std::string stateDirectoryFromEnvironment();

class SaveFile {
public:
    explicit SaveFile(std::string directory);

    const std::string& path() const { return path_; }
    const std::string& directory() const { return directory_; }

    // Makes the directory (and its parents) if need be, writes the bytes to
    // a new file, flushes it, renames it over the save and flushes the
    // directory: a crash leaves the old save or the new one. Empty on
    // success, otherwise what failed. Allocates nothing once the directory
    // stands, so it can run after every move.
    std::string replace(std::span<const std::uint8_t> bytes);

    struct Contents {
        bool exists = false;
        std::vector<std::uint8_t> bytes;
        std::string error;  // it exists but cannot be read
    };
    Contents read() const;

    // Renames the save to <save>.<label>-N with the first free N, so it is
    // kept but never read again; the new name, or empty with `error` set.
    std::string moveAside(const std::string& label, std::string& error) const;

    // Removes the save (a finished or stopped game); true when none is left.
    bool remove(std::string& error) const;

    // New files left by a run that was killed between writing and renaming.
    void removeStaleNewFiles() const;

private:
    std::string directory_;
    std::string path_;
    std::string newPath_;  // this process's own, so two runs never share one
    bool directoryMade_ = false;
};

// Writes `bytes` to `path` in `directory` the same atomic way, through
// `newPath` beside it. Empty on success.
std::string replaceFileAtomically(const std::string& directory, const std::string& path,
                                  const std::string& newPath, std::span<const std::uint8_t> bytes);

// mkdir -p with mode 0700. Empty on success.
std::string makeDirectories(const std::string& directory);

}  // namespace vexa::saves
