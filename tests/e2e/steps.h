// SPDX-License-Identifier: GPL-2.0-or-later
// What the tests wait for on the screen, and the tunes as the music timing
// makes them, so each test reads as a player's steps.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <cstdint>
#include <vector>

#include "platform/pit_time.h"
#include "tests/desktop/audio_tones.h"
#include "tests/e2e/game_view.h"
#include "tests/e2e/vexa_session.h"

namespace vexa::e2e {

// Page 1 stands complete: its indicator and its prompt (in either colour).
inline bool pageOneShown(const Picture& p) {
    return p.text(1, 70, 5) == " 1 /6" && p.text(28, 19, 36) == kPrompt;
}

// The board after the rules pages: all grids, the instruction line.
inline bool boardShown(const Picture& p) {
    return p.text(28, 1, 79) == kInstructionLine && checkGridLines(p).empty();
}

// A turn waits for the mover's choice: one mark beside a square, the dice
// line and the player line readable.
inline bool choiceShown(const Picture& p) {
    return shownMarks(p).size() == 1 && shownDice(p) && shownPlayer(p) && shownMove(p);
}

// Skips the rules pages with ESC and waits for the first turn's choice.
inline void goToFirstChoice(VexaSession& vexa) {
    ASSERT_TRUE(vexa.waitFor(pageOneShown, kStartBound)) << vexa.lookError();
    ASSERT_TRUE(vexa.press({"Escape"}));
    ASSERT_TRUE(vexa.waitFor(choiceShown)) << "no choice shown";
}

// The intro tune is playing: the title is up, the body text not yet.
inline bool introTunePlaying(const Picture& p) {
    return p.text(3, 1, static_cast<int>(kTitle.size())) == kTitle && p.text(5, 1, 40) == std::string(40, ' ');
}

// What a sanitizer report in `errors` begins with; empty for none.
inline std::string sanitizerReportIn(const std::string& errors) {
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error",
                             "UndefinedBehaviorSanitizer"}) {
        if (errors.find(mark) != std::string::npos) return mark;
    }
    return {};
}

// The program has ended: its window is gone, it said nothing of sanitizers
// and nothing it started is left running.
inline void expectNothingLeft(VexaSession& vexa) {
    // The X server drops the window once it sees the connection close.
    const auto gone = std::chrono::steady_clock::now() + kStepBound;
    while (vexa.server().windowMapped(vexa.window()) && std::chrono::steady_clock::now() < gone) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(vexa.server().windowMapped(vexa.window())) << "the window is still there";
    const std::string errors = vexa.program().errorOutput();
    EXPECT_EQ(sanitizerReportIn(errors), "") << errors;
    std::vector<pid_t> left;
    const auto deadline = std::chrono::steady_clock::now() + kStepBound;
    do {
        left = vexa.processesLeft();
        if (!left.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (!left.empty() && std::chrono::steady_clock::now() < deadline);
    EXPECT_TRUE(left.empty()) << left.size() << " processes of the run are still there";
}

// Tones at tempo 120, in music ticks of 2048 timer cycles.
struct NoteTiming {
    int soundingTicks;
    int silentTicks;
};
// Length 21: 84.1 ms sounding, 10.3 ms silent; length 12: 145.9 ms and 20.6 ms.
inline constexpr NoteTiming kLength21{49, 6};
inline constexpr NoteTiming kLength12{85, 12};

inline double ticksToMs(int ticks) { return ticks * 2048.0 * 1000.0 / kPitHz; }

// The intro and end tune "l21o3cdefgfedc<bagfgab>c": whole-hertz equal
// temperament, A of octave 3 at 880 Hz, the tenth to sixteenth note an
// octave lower.
inline const std::vector<int> kTunePitches = {523, 587, 659, 698, 784, 698, 659, 587, 523,
                                              494, 440, 392, 349, 392, 440, 494, 523};
// The D of octave 4: the page cue and the stop question's cue "o4l12d".
inline constexpr int kCuePitch = 1175;

// A stretch of exactly `ticks` music ticks, its ends placed on whole
// samples, covers the floor or the ceiling of its exact sample count.
inline bool coversTicks(std::int64_t samples, std::int64_t ticks) {
    const double exact = static_cast<double>(ticks) * 2048.0 * kSampleRate / kPitHz;
    return samples == static_cast<std::int64_t>(std::floor(exact)) ||
           samples == static_cast<std::int64_t>(std::ceil(exact));
}
inline std::int64_t samplesOfTicks(std::int64_t ticks) {
    return static_cast<std::int64_t>(std::floor(static_cast<double>(ticks) * 2048.0 * kSampleRate / kPitHz));
}

// How close a measured pitch must be to its whole-hertz value: close enough
// that the unrounded pitch (F 698.46, D 587.33) would fail.
inline constexpr double kPitchTolerance = 0.2;

// Checks that `tones[first...]` are the notes of the tune from its note
// `fromNote` (0: the first) on, `count` of them, each sounding its full
// length at its place.
inline void expectTuneNotes(const std::vector<xtest::HeardTone>& tones, std::size_t first, std::size_t count,
                            std::size_t fromNote = 0) {
    ASSERT_LE(first + count, tones.size());
    ASSERT_LE(fromNote + count, kTunePitches.size());
    const NoteTiming t = kLength21;
    for (std::size_t i = 0; i < count; ++i) {
        const xtest::HeardTone& tone = tones[first + i];
        EXPECT_NEAR(tone.frequency, kTunePitches[fromNote + i], kPitchTolerance) << "note " << fromNote + i + 1;
        EXPECT_TRUE(coversTicks(tone.length(), t.soundingTicks))
            << "note " << i + 1 << " sounds " << tone.length() << " samples";
        EXPECT_TRUE(coversTicks(tone.begin - tones[first].begin,
                                static_cast<std::int64_t>(i) * (t.soundingTicks + t.silentTicks)))
            << "note " << i + 1 << " starts " << tone.begin - tones[first].begin << " samples after the first";
        if (i + 1 < count) {
            EXPECT_TRUE(coversTicks(tones[first + i + 1].begin - tone.end, t.silentTicks))
                << "the silence after note " << i + 1 << " lasts " << tones[first + i + 1].begin - tone.end
                << " samples";
        }
    }
}

}  // namespace vexa::e2e
