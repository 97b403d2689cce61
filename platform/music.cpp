// SPDX-License-Identifier: GPL-2.0-or-later
// Music strings: parser, pitch and timing, and the playMusic hold.
//
// Inputs the game never uses are handled so that no string can fail:
//  - unknown characters (sharps, flats, "N", "M", dots, ...) are skipped
//    together with any number right after them;
//  - a number out of range is clamped to the nearest allowed value
//    (O 0-6, L/P/note length 1-64, T 32-255); "O", "L" or "T" without a
//    number change nothing, "P" without one pauses for the default length;
//  - digit strings saturate, so huge numbers cannot overflow.
#include "platform/music.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace vexa {

namespace {

constexpr long kNumberCeiling = 1'000'000;

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool done() {
        skipSpaces();
        return pos_ >= text_.size();
    }
    char take() { return text_[pos_++]; }

    // A decimal number, spaces between its digits ignored like everywhere.
    std::optional<long> number() {
        skipSpaces();
        if (pos_ >= text_.size() || !isDigit(text_[pos_])) return std::nullopt;
        long value = 0;
        while (true) {
            skipSpaces();
            if (pos_ >= text_.size() || !isDigit(text_[pos_])) break;
            value = std::min(kNumberCeiling, value * 10 + (text_[pos_] - '0'));
            ++pos_;
        }
        return value;
    }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    void skipSpaces() {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

int clampTo(long value, int low, int high) {
    return static_cast<int>(std::clamp(value, static_cast<long>(low), static_cast<long>(high)));
}

// Semitones above C of the note letters A-G.
constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};

}  // namespace

int noteFrequency(int octave, int semitone) {
    const double a = 440.0 * std::exp2(octave - 2);
    return static_cast<int>(std::lround(a * std::exp2((semitone - 9) / 12.0)));
}

int noteUnits(int tempo, int length) { return 96000 / (tempo * length); }

PitCycles unitsToCycles(int units) {
    return static_cast<PitCycles>(units + units / 2) * kMusicTickCycles;
}

MusicSchedule scheduleMusic(std::string_view music, MusicState& state, PitCycles now,
                            std::span<const TonePart> queued, TonePartSink& sink) {
    MusicSchedule out;
    PitCycles t = now;
    if (!queued.empty()) t = std::max(t, queued.back().start + queued.back().length);
    // The end of whatever sounds right now: taken before the sink is given
    // anything, as it may change what `queued` shows.
    PitCycles soundingUntil = now;
    for (const TonePart& part : queued) {
        if (part.start <= now && now < part.start + part.length) {
            soundingUntil = part.start + part.length;
            break;
        }
    }

    // The end of the first part of the last two items: the hold ends at the
    // first part of the second-to-last one.
    PitCycles firstPartEndLast = 0;
    PitCycles firstPartEndBeforeLast = 0;
    auto emit = [&](PitCycles length, int frequency) {
        if (length <= 0) return;
        sink.take(TonePart{t, length, frequency});
        ++out.parts;
        t += length;
    };
    auto item = [&](int length, bool pause, int semitone) {
        const int u = noteUnits(state.tempo, length);
        firstPartEndBeforeLast = firstPartEndLast;
        if (pause) {
            emit(unitsToCycles(u), 0);
        } else {
            emit(unitsToCycles(7 * u / 8), noteFrequency(state.octave, semitone));
            firstPartEndLast = t;
            emit(unitsToCycles(u / 8), 0);
        }
        if (pause) firstPartEndLast = t;
        ++out.items;
    };

    Scanner scan(music);
    while (!scan.done()) {
        char c = scan.take();
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c >= 'A' && c <= 'G') {
            const auto n = scan.number();
            item(n ? clampTo(*n, 1, 64) : state.length, false, kSemitone[c - 'A']);
        } else if (c == 'P') {
            const auto n = scan.number();
            item(n ? clampTo(*n, 1, 64) : state.length, true, 0);
        } else if (c == 'O') {
            if (const auto n = scan.number()) state.octave = clampTo(*n, 0, 6);
        } else if (c == 'L') {
            if (const auto n = scan.number()) state.length = clampTo(*n, 1, 64);
        } else if (c == 'T') {
            if (const auto n = scan.number()) state.tempo = clampTo(*n, 32, 255);
        } else if (c == '<') {
            if (state.octave > 0) --state.octave;
        } else if (c == '>') {
            if (state.octave < 6) ++state.octave;
        } else {
            (void)scan.number();
        }
    }

    if (out.items >= 2) {
        out.holdUntil = firstPartEndBeforeLast;
    } else {
        // Only the last item is still to begin right now: wait for the end of
        // whatever already sounds.
        out.holdUntil = soundingUntil;
    }
    return out;
}

// Keeps each part in the queue, waiting for room first when it is full,
// and passes it on.
class MusicPlayer::Queueing final : public TonePartSink {
public:
    Queueing(MusicPlayer& player, MusicOutput& out) : player_(player), out_(out) {}

    void take(const TonePart& part) override {
        if (player_.count_ == kQueueCapacity) {
            const PitCycles room = player_.queued_[0].start + player_.queued_[0].length;
            out_.waitUntil(room);
            player_.dropEnded(room);
        }
        player_.queued_[player_.count_++] = part;
        player_.queueEnd_ = part.start + part.length;
        out_.take(part);
    }

private:
    MusicPlayer& player_;
    MusicOutput& out_;
};

void MusicPlayer::dropEnded(PitCycles now) {
    std::size_t ended = 0;
    while (ended < count_ && queued_[ended].start + queued_[ended].length <= now) ++ended;
    std::copy(queued_.begin() + static_cast<std::ptrdiff_t>(ended),
              queued_.begin() + static_cast<std::ptrdiff_t>(count_), queued_.begin());
    count_ -= ended;
}

MusicSchedule MusicPlayer::play(std::string_view music, PitCycles now, MusicOutput& out) {
    dropEnded(now);
    Queueing queueing(*this, out);
    return scheduleMusic(music, state_, now, queued(), queueing);
}

void MusicPlayer::stop(PitCycles now) {
    count_ = 0;
    queueEnd_ = std::min(queueEnd_, now);
}

}  // namespace vexa
