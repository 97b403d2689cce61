// SPDX-License-Identifier: GPL-2.0-or-later
// The settings file: read, checked, and replaced the way the saved game is.
#include "app/settings.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <span>

#include "platform/quoted.h"
#include "saves/save_file.h"
#include "words/words.h"

namespace vexa::app {

namespace {

constexpr const char* kFileName = "settings";
// The lines on stderr: Dutch here, the catalogues give them in the spoken language.
constexpr std::string_view kMessages = "terminal: messages";
// Larger than any file this program writes by far: a file this long is not ours.
constexpr std::size_t kLongestFile = 4096;

// An empty directory would give "/settings" at the root, so settleSettings turns back before it
// gets here with one.
std::string fileIn(const std::string& directory) { return directory + "/" + kFileName; }

}  // namespace

// The null tests come first, so an unset variable is never indexed; an empty one fails the '/'
// test on its terminating zero. With "/home/a" as home and nothing else set the result is
// "/home/a/.config/vexa".
std::string configDirectory(const char* xdgConfigHome, const char* home) {
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') return std::string(xdgConfigHome) + "/vexa";
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.config/vexa";
    return {};
}

// Good lines gather in a local `settings`, handed over only at the end, so one bad line also drops
// the good ones before it and leaves the defaults. When a setting is given twice the last line
// wins. Blank lines and comments count in `number`, so the line named is the one an editor shows.
ReadSettings parseSettings(std::string_view text) {
    ReadSettings read;
    Settings settings;
    int number = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        if (line == "colour-blind=on" || line == "colour-blind=off") {
            settings.colourBlind = line == "colour-blind=on";
            continue;
        }
        read.problem = translated(kMessages, "regel {1} is {2}, niet colour-blind=on of colour-blind=off",
                                  {std::to_string(number), quotedArgument(line)});
        return read;
    }
    read.settings = settings;
    return read;
}

// parseSettings must accept each line written here: the first as a comment, the second as one of
// the two exact spellings it compares with.
std::string formatSettings(const Settings& settings) {
    return std::string("# VEXA's settings, written by vexa --colour-blind[=off].\n") + "colour-blind=" +
           (settings.colourBlind ? "on" : "off") + "\n";
}

ReadSettings readSettings(const std::string& directory) {
    ReadSettings read;
    const std::string path = fileIn(directory);
    std::ifstream file(path, std::ios::binary);
    // errno is looked at straight after the failed open, before another call can change it.
    if (!file) {
        // No file, or no folder for it (a file in its place): nothing kept.
        if (errno != ENOENT && errno != ENOTDIR) {
            read.problem = translated(kMessages, "ze is niet te lezen: {1}", {std::strerror(errno)});
        }
        return read;
    }
    std::string text;
    char buffer[512];
    // The last, short block makes read() fail but still leaves its bytes, which gcount() tells:
    // 1000 bytes come as 512, then 488, then 0, which ends the loop.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(file.gcount()));
        // Checked after each block, so a huge file is given up early: 4096 bytes pass as eight
        // blocks, and any byte in a ninth is refused.
        if (text.size() > kLongestFile) {
            read.problem = translated(kMessages, "ze is langer dan {1} bytes", {std::to_string(kLongestFile)});
            return read;
        }
    }
    // Reaching the end of the file sets the eof and fail bits only; bad() means that the reading
    // itself broke off, and half a file must not be parsed.
    if (file.bad()) {
        read.problem = translated(kMessages, "ze is niet te lezen");
        return read;
    }
    return parseSettings(text);
}

std::string writeSettings(const std::string& directory, const Settings& settings) {
    // The folder comes first, as the new file is made inside it before it takes the old one's
    // place.
    if (std::string error = saves::makeDirectories(directory); !error.empty()) return error;
    const std::string text = formatSettings(settings);
    const std::string path = fileIn(directory);
    // This process's own new file, so two starts never write one together.
    const std::string newPath = path + ".new-" + std::to_string(::getpid());
    return saves::replaceFileAtomically(
        directory, path, newPath, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Settings settleSettings(const std::string& directory, std::optional<bool> colourBlindAsked,
                        const std::function<void(const std::string&)>& warn) {
    if (directory.empty()) {
        if (colourBlindAsked) {
            warn(std::string{translated(kMessages, "--colour-blind wordt niet bewaard: XDG_CONFIG_HOME noch HOME is gezet")});
        }
        return Settings{colourBlindAsked.value_or(false)};
    }
    const ReadSettings kept = readSettings(directory);
    if (!kept.problem.empty()) {
        warn(translated(kMessages,
                        colourBlindAsked ? "de instellingen in {1} zijn niet te gebruiken: {2}; die van de opties vervangen ze"
                                         : "de instellingen in {1} zijn niet te gebruiken: {2}; de standaard geldt",
                        {quotedArgument(fileIn(directory)), kept.problem}));
    }
    // After a problem these are the defaults, so an unusable file adds nothing to what the options
    // ask.
    Settings settings = kept.settings;
    if (!colourBlindAsked) return settings;
    settings.colourBlind = *colourBlindAsked;
    // Writes only when the file would change: a second --colour-blind leaves it alone. Asking for
    // the default with no file still writes one, though the values are equal, and an unusable file
    // is replaced.
    if (settings != kept.settings || !kept.problem.empty() || !std::ifstream(fileIn(directory))) {
        // A failed write only warns; this run still plays with what was asked.
        if (const std::string error = writeSettings(directory, settings); !error.empty()) {
            warn(translated(kMessages, "--colour-blind wordt niet bewaard: {1}", {error}));
        }
    }
    return settings;
}

}  // namespace vexa::app
