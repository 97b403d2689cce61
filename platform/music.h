// SPDX-License-Identifier: GPL-2.0-or-later
// Music strings: their grammar, pitch and timing, turned into exactly timed
// tone parts, and how long playMusic holds the caller. Pure code, no I/O.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "pit_time.h"
#include "tone.h"

namespace vexa {

// Carried from one string to the next for the whole run.
struct MusicState {
    int tempo = 120;   // quarter notes a minute
    int length = 4;    // default note length (4 = quarter)
    int octave = 4;

    bool operator==(const MusicState&) const = default;
};

// Whole hertz of a note: octave 0-6, semitone 0 (C) to 11 (B); the A of
// octave n is 440 * 2^(n - 2) Hz.
int noteFrequency(int octave, int semitone);
// Units of a note or pause of length n at tempo t: floor(96000 / (t * n)).
int noteUnits(int tempo, int length);
// A part of p units lasts p + floor(p / 2) music ticks.
PitCycles unitsToCycles(int units);

// Where the parts of a tune go, one by one in time order.
class TonePartSink {
public:
    virtual void take(const TonePart& part) = 0;

protected:
    ~TonePartSink() = default;
};

struct MusicSchedule {
    // When playMusic returns.
    PitCycles holdUntil = 0;
    // Notes and pauses in the string.
    int items = 0;
    // Parts given to the sink: gap-free, starting where the queue ends (or
    // now, when it has ended); silences have frequency 0, and parts of
    // length 0 are left out.
    std::size_t parts = 0;
};

// Parses `music` with `state` (updated) and schedules it behind `queued`
// (parts still to sound, in time order) at time `now`, giving its parts to
// `out`. Allocates nothing.
MusicSchedule scheduleMusic(std::string_view music, MusicState& state, PitCycles now,
                            std::span<const TonePart> queued, TonePartSink& out);

// Where MusicPlayer sends its parts, and how it waits for room.
class MusicOutput : public TonePartSink {
public:
    // The queue is full: returns at `time`, when its oldest part has ended.
    virtual void waitUntil(PitCycles time) = 0;

protected:
    ~MusicOutput() = default;
};

// The music state and the queue of parts not yet ended, kept between calls
// in a fixed table.
class MusicPlayer {
public:
    // Parts that may be queued at once: 32 notes with their silences. The
    // game's longest tune has 17 notes, and playMusic leaves at most three
    // parts of it queued when it returns. A longer string waits for room,
    // as a PC's full music buffer makes it.
    static constexpr std::size_t kQueueCapacity = 64;

    MusicSchedule play(std::string_view music, PitCycles now, MusicOutput& out);
    // The speaker was silenced at `now`: nothing is queued any more.
    void stop(PitCycles now);

    const MusicState& state() const { return state_; }
    // End of the last queued part (or of the last one played).
    PitCycles queueEnd() const { return queueEnd_; }
    std::span<const TonePart> queued() const { return {queued_.data(), count_}; }

private:
    class Queueing;
    void dropEnded(PitCycles now);

    MusicState state_;
    std::array<TonePart, kQueueCapacity> queued_{};
    std::size_t count_ = 0;
    PitCycles queueEnd_ = 0;
};

}  // namespace vexa
