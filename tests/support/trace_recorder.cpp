// SPDX-License-Identifier: GPL-2.0-or-later
// Recording a game's trace, and its text form.
#include "tests/support/trace_recorder.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <istream>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "platform/random_source.h"

namespace vexa {

namespace {

// The longest gap between two pictures of one run: one 60 Hz frame, rounded up.
constexpr PitCycles kFrameGap = (kPitHz + 59) / 60;

// The recorded traces hold these hashes: the mixing stays exactly as it is.
std::uint64_t hashRow(const std::uint8_t* row) {
    std::uint64_t h = kSplitMixGamma;
    for (int x = 0; x < Framebuffer::kWidth; x += 8) {
        std::uint64_t word = 0;
        // Eight pixels are hashed at a time, so kWidth must be a multiple of 8, or the last copy
        // would read past the row.
        std::memcpy(&word, row + x, sizeof word);
        h = mixBits(h ^ word) + kSplitMixGamma;
    }
    return h;
}

std::string hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016" PRIx64, value);
    return text;
}

// The text is two hex digits per byte, so ESC becomes "1b"; "-" is no hex digit and can't be
// mistaken for a key.
std::string keyText(const GameTrace::Press& press) {
    if (press.modifier) return "-";
    std::string text;
    // Unsigned, because a negative char would be sign-extended and fill the two digits with "ff"
    // for bytes from 0x80 up.
    for (unsigned char c : press.key) {
        char byte[3];
        std::snprintf(byte, sizeof byte, "%02x", c);
        text += byte;
    }
    return text;
}

}  // namespace

void writeTrace(std::ostream& out, const GameTrace& trace, std::string_view comment) {
    std::istringstream lines{std::string(comment)};
    // Each line gets its own "# ": readTrace would take a comment line without it for an event.
    for (std::string line; std::getline(lines, line);) out << "# " << line << "\n";
    char start[40];
    // 17 significant digits bring a double back exactly; the stream's default of 6 would not.
    std::snprintf(start, sizeof start, "%.17g", trace.startSecondsSinceMidnight);
    out << "start " << start << "\n";
    for (const GameTrace::Press& press : trace.presses) out << "press " << press.time << " " << keyText(press) << "\n";
    for (const std::string& event : trace.events) out << event << "\n";
}

GameTrace readTrace(std::istream& in) {
    GameTrace trace;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // Counted before blank and comment lines are skipped, so the number in an error is the
        // line's place in the input.
        ++number;
        if (line.empty() || line[0] == '#') continue;
        const auto bad = [&] { return std::runtime_error("trace line " + std::to_string(number) + ": " + line); };
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "start") {
            if (!(words >> trace.startSecondsSinceMidnight)) throw bad();
        } else if (word == "press") {
            GameTrace::Press press;
            std::string key;
            if (!(words >> press.time >> key)) throw bad();
            press.modifier = key == "-";
            if (!press.modifier) {
                if (key.size() % 2 != 0) throw bad();
                for (std::size_t i = 0; i < key.size(); i += 2) {
                    // Two digits make one byte: "0d1b" gives the bytes 13 and 27.
                    press.key += static_cast<char>(std::stoi(key.substr(i, 2), nullptr, 16));
                }
            }
            trace.presses.push_back(std::move(press));
        } else {
            // Any other first word makes the line an event, kept whole and unparsed, so writeTrace
            // gives it back unchanged.
            trace.events.push_back(line);
        }
    }
    return trace;
}

void TraceRecorder::start(GameTrace& into) {
    // Only the address is kept, so `into` must outlive the recording.
    trace_ = &into;
    // Nothing presented yet: a black picture.
    static const std::array<std::uint8_t, Framebuffer::kWidth> kBlackRow{};
    // present() rehashes changed rows only, so the rows not drawn yet need a valid hash from the
    // start.
    rowHashes_.fill(hashRow(kBlackRow.data()));
    runCount_ = 0;
}

void TraceRecorder::present(const Framebuffer& screen) {
    if (trace_ != nullptr) {
        const PixelRect area = screen.changedArea();
        for (int y = std::max(area.y0, 0); y < std::min(area.y1, Framebuffer::kHeight); ++y) {
            rowHashes_[static_cast<std::size_t>(y)] = hashRow(screen.data() + y * Framebuffer::kWidth);
        }
        std::uint64_t picture = 0;
        // All rows go in, changed or not, and their order counts.
        for (std::uint64_t row : rowHashes_) picture = mixBits(picture ^ row) + 1;
        const PitCycles now = inner_.now();
        // The gap is measured from the previous picture, not the run's first, so a run can go on
        // for any length.
        if (runCount_ > 0 && now - runLast_ <= kFrameGap) {
            ++runCount_;
            // A run's line names only its first and last times; mixing in each later picture's
            // time makes a shift in the middle change the hash too.
            runHash_ = mixBits(runHash_ ^ picture ^ mixBits(static_cast<std::uint64_t>(now)));
        } else {
            flushPictures();
            runCount_ = 1;
            runFirst_ = now;
            runHash_ = picture;
        }
        runLast_ = now;
    }
    ForwardingBackend::present(screen);
}

void TraceRecorder::playTones(std::span<const TonePart> parts) {
    for (const TonePart& part : parts) {
        add("tone " + std::to_string(part.start) + " " + std::to_string(part.length) + " " +
            std::to_string(part.frequency));
    }
    ForwardingBackend::playTones(parts);
}

void TraceRecorder::silence() {
    add("silence " + std::to_string(inner_.now()));
    ForwardingBackend::silence();
}

void TraceRecorder::restoreDisplay() {
    add("restore " + std::to_string(inner_.now()));
    ForwardingBackend::restoreDisplay();
}

void TraceRecorder::notePress(PitCycles time, std::string_view key, bool modifier) {
    // Presses have their own list and don't go through add(), so a key does not split a run of
    // pictures.
    if (trace_ != nullptr) trace_->presses.push_back({time, std::string(key), modifier});
}

void TraceRecorder::noteExit(int status) { add("exit " + std::to_string(status)); }

void TraceRecorder::noteEnd(std::string_view what) { add("end " + std::string(what)); }

void TraceRecorder::add(std::string line) {
    if (trace_ == nullptr) return;
    // The pending run is older than this event and must be written first to keep the events in
    // order. The last run of a game also gets out this way, so noteExit() or noteEnd() has to come
    // before the trace is used.
    flushPictures();
    trace_->events.push_back(std::move(line));
}

// Needs trace_ set whenever a run is pending; present() counts pictures only while it is.
void TraceRecorder::flushPictures() {
    if (runCount_ == 0) return;
    if (runCount_ == 1) {
        trace_->events.push_back("picture " + std::to_string(runFirst_) + " " + hex(runHash_));
    } else {
        trace_->events.push_back("pictures " + std::to_string(runFirst_) + " " + std::to_string(runCount_) + " " +
                                 std::to_string(runLast_) + " " + hex(runHash_));
    }
    runCount_ = 0;
}

}  // namespace vexa
