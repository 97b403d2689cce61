// SPDX-License-Identifier: GPL-2.0-or-later
// File code of the saved game: POSIX calls, so every step's error is seen.
#include "saves/save_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string_view>

#include "saves/keeper.h"
#include "words/words.h"

namespace vexa::saves {

namespace {

// Keeps one save file in a per-user state directory and replaces it without ever writing into it.
// A replacement first makes sure of the directory, then fills a new file named after the process
// and renames it over the save. Reading, setting aside and removing work on that same save name,
// while new files of processes that are gone are found by their names. Failures are turned from
// errno into translated sentences, and an empty string means success where a sentence is returned.
constexpr const char* kSaveName = "game.sav";

// "kan PATH niet maken: the system's reason", in the spoken language
// (`what` the Dutch with {1} for the path).
std::string failed(std::string_view what, const std::string& path, int error) {
    // The error number comes in as a parameter because errno may have changed by now: callers run
    // unlink or close between the failure and this call.
    return translated(kSavingContext, what, {path}) + ": " + std::strerror(error);
}

// write may take fewer bytes than offered, so each round goes on from `done`: if 400 of 600 bytes
// are taken, the next call offers 200. After false, errno still holds the reason.
bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The rename is on disk only once the directory is.
int flushDirectory(const char* directory) {
    const int fd = ::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    // errno is picked up before close, which could overwrite it.
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return result;
}

}  // namespace

std::string stateDirectory(const char* xdgStateHome, const char* home) {
    // An empty value fails on its first character, the terminator, and falls through to HOME just
    // as an unset one does.
    if (xdgStateHome != nullptr && xdgStateHome[0] == '/') return std::string(xdgStateHome) + "/vexa";
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/vexa";
    return {};
}

std::string stateDirectoryFromEnvironment() {
    return stateDirectory(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

std::string makeDirectories(const std::string& directory) {
    if (directory.empty()) return std::string{translated(kSavingContext, "geen map")};
    // Starting past the first character keeps a leading slash from counting as a part: "/a/b"
    // gives "/a", then "/a/b".
    std::size_t at = 1;
    for (;;) {
        const std::size_t slash = directory.find('/', at);
        const std::string part = directory.substr(0, slash);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return failed("kan {1} niet maken", part, errno);
        }
        if (slash == std::string::npos) break;
        at = slash + 1;
    }
    // EEXIST above also covers a plain file of that name, so only this check shows that the path
    // ends in a directory.
    struct stat info {};
    if (::stat(directory.c_str(), &info) != 0) return failed("kan {1} niet bereiken", directory, errno);
    if (!S_ISDIR(info.st_mode)) return failed("kan {1} niet gebruiken", directory, ENOTDIR);
    return {};
}

// The flush has to come before the rename: otherwise a crash could leave the save's name on a file
// whose bytes never reached the disk. `newPath` must be on the same file system as `path`, or
// rename fails.
std::string replaceFileAtomically(const std::string& directory, const std::string& path,
                                  const std::string& newPath, std::span<const std::uint8_t> bytes) {
    const int fd = ::open(newPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return failed("kan {1} niet aanmaken", newPath, errno);
    int error = 0;
    std::string_view step;
    if (!writeAll(fd, bytes)) {
        error = errno;
        step = "kan {1} niet schrijven";
    } else if (::fsync(fd) != 0) {
        error = errno;
        step = "kan {1} niet naar de schijf schrijven";
    }
    // The descriptor is closed whatever happened before, but its error counts only when no earlier
    // step failed, so the first reason is the one reported.
    if (::close(fd) != 0 && step.empty()) {
        error = errno;
        step = "kan {1} niet schrijven";
    }
    if (!step.empty()) {
        ::unlink(newPath.c_str());
        return failed(step, newPath, error);
    }
    if (::rename(newPath.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(newPath.c_str());
        return failed("kan niet hernoemen naar {1}", path, error);
    }
    // The new file already carries the save's name here, so an error means that the rename may not
    // outlast a crash, not that the old save is back.
    if (const int e = flushDirectory(directory.c_str()); e != 0) return failed("kan {1} niet naar de schijf schrijven", directory, e);
    return {};
}

// Each member is built from the one before, so their order in the class matters. With directory
// "/s/vexa" and process 412 the new file is "/s/vexa/game.sav.412.new", the form
// removeStaleNewFiles looks for.
SaveFile::SaveFile(std::string directory)
    : directory_(std::move(directory)),
      path_(directory_ + "/" + kSaveName),
      newPath_(path_ + "." + std::to_string(::getpid()) + ".new") {}

std::string SaveFile::replace(std::span<const std::uint8_t> bytes) {
    if (!directoryMade_) {
        if (std::string error = makeDirectories(directory_); !error.empty()) return error;
        directoryMade_ = true;
    }
    std::string error = replaceFileAtomically(directory_, path_, newPath_, bytes);
    // A directory removed meanwhile is made again at the next move.
    if (!error.empty()) directoryMade_ = false;
    return error;
}

SaveFile::Contents SaveFile::read() const {
    Contents contents;
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file or directory simply means no save; any other failure sets `exists`, so an
        // unreadable save is not mistaken for none.
        if (errno != ENOENT && errno != ENOTDIR) {
            contents.exists = true;
            contents.error = failed("kan {1} niet openen", path_, errno);
        }
        return contents;
    }
    contents.exists = true;
    // Anything larger than the largest save is refused by its size anyway:
    // read a little more than that and no further.
    constexpr std::size_t kEnough = 4096;
    std::uint8_t buffer[kEnough];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            contents.error = failed("kan {1} niet lezen", path_, errno);
            break;
        }
        if (n == 0) break;
        contents.bytes.insert(contents.bytes.end(), buffer, buffer + n);
        // Exactly 4096 bytes do not stop the loop, so at most 8192 are held.
        if (contents.bytes.size() > kEnough) break;
    }
    ::close(fd);
    return contents;
}

std::string SaveFile::moveAside(const std::string& label, std::string& error) const {
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path_ + "." + label + "-" + std::to_string(n);
        struct stat info {};
        // lstat also sees a symbolic link that points nowhere; the name counts as taken, and
        // rename does not replace it.
        if (::lstat(aside.c_str(), &info) == 0) continue;
        if (::rename(path_.c_str(), aside.c_str()) != 0) {
            error = failed("kan {1} niet hernoemen", path_, errno);
            return {};
        }
        flushDirectory(directory_.c_str());
        return aside;
    }
    error = translated(kSavingContext, "geen vrije naam naast {1}", {path_});
    return {};
}

bool SaveFile::remove(std::string& error) const {
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT) {
        error = failed("kan {1} niet verwijderen", path_, errno);
        return false;
    }
    flushDirectory(directory_.c_str());
    return true;
}

void SaveFile::removeStaleNewFiles() const {
    DIR* dir = ::opendir(directory_.c_str());
    if (dir == nullptr) return;
    const std::string prefix = std::string(kSaveName) + ".";
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!name.starts_with(prefix) || !name.ends_with(".new")) continue;
        // The 4 is the length of ".new": "game.sav.412.new" has 16 characters, less 9 and 4 leaves
        // "412". For "game.sav.new" the count wraps round to npos and gives "new", which the
        // number check turns away.
        const std::string pid = name.substr(prefix.size(), name.size() - prefix.size() - 4);
        char* end = nullptr;
        const long number = std::strtol(pid.c_str(), &end, 10);
        // Zero and negative numbers must not reach kill, where they stand for process groups.
        if (pid.empty() || *end != '\0' || number <= 0) continue;
        // Another run still at work keeps its own.
        if (number != ::getpid() && (::kill(static_cast<pid_t>(number), 0) == 0 || errno == EPERM)) continue;
        ::unlink((directory_ + "/" + name).c_str());
    }
    ::closedir(dir);
}

}  // namespace vexa::saves
