// SPDX-License-Identifier: GPL-2.0-or-later
// Reading, adding and printing finished games.
#include "saves/results.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "rules/final_scoring.h"
#include "words/words.h"

namespace vexa::saves {

namespace {

constexpr std::string_view kLineTag = "vexa-result";
// A line with another version is refused by parseResultLine, and readHistory then counts it as
// damaged.
constexpr int kLineVersion = 1;
// Savings of the opponent's 36 lines at 6 each come on top of the points.
constexpr int kMostPlayerTotal = 3 * kGameMoves + 36 * kSavingsCap;
constexpr int kMostBankTotal = kGameMoves;

std::string hex32(std::uint32_t value) {
    // Eight digits and the closing zero. The padding matters because the parser demands exactly
    // eight: 0x1a2b becomes 00001a2b.
    char text[9];
    std::snprintf(text, sizeof text, "%08" PRIx32, value);
    return text;
}

std::uint32_t crcOf(std::string_view text) {
    return crc32({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

template <typename T>
bool number(std::string_view text, T& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so an empty field or "12x" fails. In the second case value
    // has already become 12, so it counts only when this returns true.
    return error == std::errc{} && end == text.data() + text.size();
}

constexpr std::string_view kTableContext = "terminal: results";

std::string playersText(const SavedSeats& seats) {
    const auto words = [](std::string_view dutch) { return std::string{translated(kTableContext, dutch)}; };
    switch (seats.computerPlays) {
        case 1: return words("computer als speler 1");
        case 2: return words("computer als speler 2");
        case 3: return words("computer speelt beide");
        default: return words("twee spelers");
    }
}

constexpr const char* kLevelWords[] = {"makkelijk", "normaal", "sterk"};

// "kan PATH niet lezen: the system's reason", in the spoken language.
std::string failed(std::string_view what, const std::string& path, int error) {
    // The error number comes in as an argument because the calls made while building the text
    // could change errno.
    return translated("terminal: saving", what, {path}) + ": " + std::strerror(error);
}

}  // namespace

GameResult resultOf(const GameState& lastMoveMade, const SavedSeats& seats, std::int64_t finishedAt) {
    // The final scoring works on a copy, so the caller's state keeps the position after the last
    // move.
    GameState copy = lastMoveMade;
    applyFinalScoring(copy);
    return {finishedAt, seats, {copy.scores(1), copy.scores(2), copy.scores(kBank)}};
}

// Fields in order: tag, version, time, who the computer plays, level, the totals of players 1 and
// 2, the bank, and the checksum. A line may begin "vexa-result 1 1000 2 1 34 28 5".
// parseResultLine relies on this order and on single spaces.
std::string formatResultLine(const GameResult& result) {
    std::string line = std::string(kLineTag) + " " + std::to_string(kLineVersion) + " " +
                       std::to_string(result.finishedAt) + " " + std::to_string(result.seats.computerPlays) + " " +
                       std::to_string(result.seats.computerLevel);
    for (const int total : result.totals) {
        line += ' ';
        line += std::to_string(total);
    }
    // The checksum covers the text up to, but not including, the space before it; the parser cuts
    // at the same place.
    return line + " " + hex32(crcOf(line)) + "\n";
}

std::optional<GameResult> parseResultLine(std::string_view line) {
    // The line end is optional: formatResultLine writes one, std::getline has already taken it
    // off.
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    const std::size_t lastSpace = line.rfind(' ');
    if (lastSpace == std::string_view::npos) return std::nullopt;
    std::uint32_t crc = 0;
    const std::string_view crcText = line.substr(lastSpace + 1);
    const auto [end, error] = std::from_chars(crcText.data(), crcText.data() + crcText.size(), crc, 16);
    // from_chars would also accept fewer digits, so the length is checked apart from the value.
    if (crcText.size() != 8 || error != std::errc{} || end != crcText.data() + crcText.size()) return std::nullopt;
    const std::string_view body = line.substr(0, lastSpace);
    // Checked before the fields are split, so a changed character is normally caught here; the
    // range checks below still guard what a matching line contains.
    if (crcOf(body) != crc) return std::nullopt;

    std::vector<std::string_view> fields;
    // Splits at every space: "a b" gives "a" at 0 and "b" at 2, then at becomes 4 and the loop
    // ends. Using <= makes a trailing space yield an empty last field, and a double space also
    // yields one, so such lines are refused.
    for (std::size_t at = 0; at <= body.size();) {
        // Without a further space find gives npos, which min turns into the end of the body.
        const std::size_t space = std::min(body.find(' ', at), body.size());
        fields.push_back(body.substr(at, space - at));
        at = space + 1;
    }
    if (fields.size() != 8 || fields[0] != kLineTag) return std::nullopt;
    int version = 0;
    GameResult result;
    int plays = 0;
    int level = 0;
    // The ranges are checked on ints, before the narrowing to uint8_t below could turn 256 into 0.
    if (!number(fields[1], version) || version != kLineVersion || !number(fields[2], result.finishedAt) ||
        !number(fields[3], plays) || !number(fields[4], level) || plays < 0 || plays > 3 || level < 0 ||
        level > 2 || result.finishedAt < 0) {
        return std::nullopt;
    }
    result.seats = {static_cast<std::uint8_t>(plays), static_cast<std::uint8_t>(level)};
    for (int i = 0; i < 3; ++i) {
        int& total = result.totals[static_cast<std::size_t>(i)];
        // Fields 5 and 6 are the players' totals, field 7 the bank's, which has its own lower
        // limit. The limits themselves are allowed.
        if (!number(fields[static_cast<std::size_t>(5 + i)], total) || total < 0 ||
            total > (i == 2 ? kMostBankTotal : kMostPlayerTotal)) {
            return std::nullopt;
        }
    }
    return result;
}

History readHistory(const std::string& path) {
    History history;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // A missing file just means no finished games yet: the history stays empty without an
        // error.
        if (errno != ENOENT) history.error = failed("kan {1} niet lezen", path, errno);
        return history;
    }
    std::string line;
    while (std::getline(in, line)) {
        // Empty lines are skipped and not counted as damaged.
        if (line.empty()) continue;
        if (const auto result = parseResultLine(line)) {
            history.games.push_back(*result);
        } else {
            ++history.damagedLines;
        }
    }
    // Reaching the end of the file also stops the loop, but only a real read error sets bad. The
    // games read so far are kept beside the error.
    if (in.bad()) history.error = failed("kan {1} niet lezen", path, errno);
    return history;
}

std::string appendResult(const std::string& path, const GameResult& result) {
    // Opened for reading as well, because the last byte is looked at below. O_APPEND puts each
    // write at the end of the file; a new file is at most readable and writable by its owner.
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return failed("kan {1} niet openen", path, errno);
    std::string text = formatResultLine(result);
    struct stat info {};
    // Starts as a line end, so an empty file, or one whose last byte cannot be read, gets no extra
    // one.
    char last = '\n';
    // An earlier write that broke off leaves a line without its end. Starting on a fresh line
    // keeps this result from being glued to it, so only the broken line is lost.
    if (::fstat(fd, &info) == 0 && info.st_size > 0 && ::pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n') {
        text.insert(text.begin(), '\n');
    }
    std::string error;
    std::size_t done = 0;
    // write may take only part of the text; done moves on by what was taken and the rest is tried
    // again.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            // Interrupted by a signal before anything was written: the same part is tried again.
            if (errno == EINTR) continue;
            error = failed("kan {1} niet schrijven", path, errno);
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // Skipped after a failed write, so the first error is the one returned.
    if (error.empty() && ::fsync(fd) != 0) error = failed("kan {1} niet naar de schijf schrijven", path, errno);
    ::close(fd);
    return error;
}

std::string describeResult(const GameResult& result) {
    char date[16] = "?";
    const std::time_t when = static_cast<std::time_t>(result.finishedAt);
    std::tm local{};
    // Day, month and time make 11 characters, the width of the first column. If the time cannot be
    // converted, the "?" stays.
    if (localtime_r(&when, &local) != nullptr) std::strftime(date, sizeof date, "%d-%m %H:%M", &local);
    const auto words = [](std::string_view dutch) { return std::string{translated(kResultContext, dutch)}; };
    // The level as the players line names it.
    const std::string level =
        " (" + std::string{translated("players line", kLevelWords[result.seats.computerLevel % 3])} + ")";
    std::string who = words("twee spelers");
    // The level is added only where a computer plays; two players keep the plain text.
    if (result.seats.computerPlays == 1) who = words("speler 1: computer") + level;
    if (result.seats.computerPlays == 2) who = words("speler 2: computer") + level;
    if (result.seats.computerPlays == 3) who = words("computer tegen zichzelf") + level;
    char row[160];
    std::snprintf(row, sizeof row, "%-11s  %-30s %3d - %3d, %s %3d", date, who.c_str(), result.totals[0],
                  result.totals[1], words("bank").c_str(), result.totals[2]);
    return row;
}

std::string describeHistory(const History& history) {
    std::ostringstream out;
    if (history.games.empty()) {
        out << translated(kTableContext, "Nog geen uitgespeelde partijen.\n");
    } else {
        out << translated(kTableContext,
                          "datum             spelers               niveau     speler 1  speler 2   bank\n");
        for (const GameResult& game : history.games) {
            char date[32] = "?";
            const std::time_t when = static_cast<std::time_t>(game.finishedAt);
            std::tm local{};
            if (localtime_r(&when, &local) != nullptr) std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", &local);
            // Without a computer the stored level means nothing to the reader, so a dash stands in
            // its column.
            const std::string level{game.seats.computerPlays == 0
                                        ? "-"
                                        : translated("players line", kLevelWords[game.seats.computerLevel % 3])};
            char row[160];
            // The widths follow the heading above: 17, 21 and 10 for the texts, 8, 8 and 5 for the
            // totals. Change the two together, and the translated headings with them.
            std::snprintf(row, sizeof row, "%-17s %-21s %-10s %8d  %8d  %5d\n", date, playersText(game.seats).c_str(),
                          level.c_str(), game.totals[0], game.totals[1], game.totals[2]);
            out << row;
        }
    }
    // Shown even when no game could be read, so a history of damaged lines only does not look
    // merely empty.
    if (history.damagedLines > 0) {
        out << translated(kTableContext, history.damagedLines == 1 ? "({1} beschadigde regel weggelaten)\n"
                                                                   : "({1} beschadigde regels weggelaten)\n",
                          {std::to_string(history.damagedLines)});
    }
    return out.str();
}

}  // namespace vexa::saves
