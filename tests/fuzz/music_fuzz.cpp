// SPDX-License-Identifier: GPL-2.0-or-later
// libFuzzer target for music strings: any bytes, played one line after the
// other through the scheduler, must give a sound schedule and a sane hold.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/music.h"

namespace {

using vexa::MusicPlayer;
using vexa::MusicSchedule;
using vexa::MusicState;
using vexa::PitCycles;
using vexa::TonePart;

// Lowest and highest pitch the language can name: C of octave 0, B of octave 6.
constexpr int kLowestHz = 65;
constexpr int kHighestHz = 7902;
// The longest part: a whole note at the slowest tempo, 3000 units.
constexpr PitCycles kLongestPart = (3000 + 1500) * vexa::kMusicTickCycles;

[[noreturn]] void fail(const char* what, std::string_view music) {
    std::fprintf(stderr, "music fuzz: %s for \"%.*s\"\n", what, static_cast<int>(music.size()), music.data());
    std::abort();
}

void check(bool ok, const char* what, std::string_view music) {
    if (!ok) fail(what, music);
}

bool stateInRange(const MusicState& s) {
    return s.tempo >= 32 && s.tempo <= 255 && s.length >= 1 && s.length <= 64 && s.octave >= 0 && s.octave <= 6;
}

// Keeps the parts given out and the waits for room asked for.
class Collecting final : public vexa::MusicOutput {
public:
    void take(const TonePart& part) override { parts.push_back(part); }
    void waitUntil(PitCycles time) override { waits.push_back(time); }

    std::vector<TonePart> parts;
    std::vector<PitCycles> waits;
};

bool gapFree(const std::vector<TonePart>& parts) {
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].start != parts[i - 1].start + parts[i - 1].length) return false;
    }
    return true;
}

// One string played at `now` behind what `player` still has queued; gives
// the moment playMusic would let the caller go.
PitCycles playOne(MusicPlayer& player, std::string_view music, PitCycles now) {
    const std::vector<TonePart> before(player.queued().begin(), player.queued().end());
    MusicState expectedState = player.state();
    // The same call on a copy: the scheduler is a pure function of its inputs.
    std::vector<TonePart> live;
    for (const TonePart& p : before) {
        if (p.start + p.length > now) live.push_back(p);
    }
    Collecting twinParts;
    const MusicSchedule twin = vexa::scheduleMusic(music, expectedState, now, live, twinParts);
    check(twinParts.waits.empty(), "the scheduler waited", music);

    Collecting played;
    const MusicSchedule s = player.play(music, now, played);
    const std::vector<TonePart>& parts = played.parts;
    check(parts == twinParts.parts && s.parts == parts.size() && s.holdUntil == twin.holdUntil &&
              s.items == twin.items,
          "the player and the scheduler disagree", music);
    // Waits for room: only with a full queue, each until a queued part ends,
    // in order, and never past the hold of a tune that holds anyway.
    for (std::size_t i = 0; i < played.waits.size(); ++i) {
        check(played.waits[i] > now && (i == 0 || played.waits[i] >= played.waits[i - 1]), "a wait goes back", music);
    }
    // A wait frees the one slot of the part that ends then.
    const std::size_t wanted = live.size() + parts.size();
    const std::size_t capacity = vexa::MusicPlayer::kQueueCapacity;
    check(played.waits.size() == (wanted > capacity ? wanted - capacity : 0), "a wait for room it did not need", music);
    if (s.items >= 2 && !played.waits.empty()) check(played.waits.back() <= s.holdUntil, "a wait outlasts the hold", music);
    check(player.queued().size() <= vexa::MusicPlayer::kQueueCapacity, "the queue overflowed", music);
    check(player.state() == expectedState, "the carried state differs", music);
    check(stateInRange(player.state()), "the music state left its range", music);

    // Parts: behind the queue (or at now), gap-free, positive, in range.
    const PitCycles queueEnd = live.empty() ? now : std::max(now, live.back().start + live.back().length);
    if (!parts.empty()) check(parts.front().start == queueEnd, "the tune does not start where the queue ends", music);
    check(gapFree(parts), "the parts have a gap or an overlap", music);
    for (const TonePart& p : parts) {
        check(p.length > 0 && p.length <= kLongestPart, "a part length is out of range", music);
        check(p.frequency == 0 || (p.frequency >= kLowestHz && p.frequency <= kHighestHz),
              "a frequency is out of range", music);
    }
    // Every note or pause gives one or two parts (a sound and its silent eighth).
    check(s.items >= 0 && static_cast<std::size_t>(s.items) <= parts.size() &&
              parts.size() <= 2 * static_cast<std::size_t>(s.items),
          "parts and items do not match", music);

    // The hold: never before now, never past what is queued; with two or
    // more items it ends on a part boundary inside the new tune, before its end.
    check(s.holdUntil >= now, "the hold ends before now", music);
    check(s.holdUntil <= std::max(now, player.queueEnd()), "the hold outlasts the queue", music);
    if (s.items >= 2) {
        const PitCycles end = parts.back().start + parts.back().length;
        check(s.holdUntil > parts.front().start && s.holdUntil < end, "the hold is outside the tune", music);
        bool onBoundary = false;
        for (const TonePart& p : parts) onBoundary = onBoundary || p.start + p.length == s.holdUntil;
        check(onBoundary, "the hold is not on a part boundary", music);
    } else {
        // Nothing new to wait for: at most the end of the part sounding now.
        bool sounding = s.holdUntil == now;
        for (const TonePart& p : live) sounding = sounding || (p.start <= now && p.start + p.length == s.holdUntil);
        check(sounding, "a hold without two items waits for something not sounding", music);
    }

    // The queue the player keeps: no ended part, in order, gap-free, ending at queueEnd.
    const std::vector<TonePart> after(player.queued().begin(), player.queued().end());
    check(gapFree(after), "the player's queue has a gap", music);
    for (const TonePart& p : after) check(p.start + p.length > now, "an ended part stays queued", music);
    if (!after.empty()) {
        check(after.back().start + after.back().length == player.queueEnd(), "queueEnd is not the queue's end", music);
    }
    // The caller goes on at the hold, or after the last wait for room.
    return played.waits.empty() ? s.holdUntil : std::max(s.holdUntil, played.waits.back());
}

}  // namespace

// The input is one music string per line, played in order as the game would:
// each at the moment the previous one let the caller go, plus a pause that the
// line's length picks; an empty line silences the speaker (the program's exit).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    MusicPlayer player;
    PitCycles now = 0;
    std::size_t from = 0;
    while (from <= input.size()) {
        std::size_t to = input.find('\n', from);
        if (to == std::string_view::npos) to = input.size();
        const std::string_view music = input.substr(from, to - from);
        if (music.empty()) {
            player.stop(now);
            check(player.queued().empty() && player.queueEnd() <= now, "stop left parts queued", music);
        } else {
            // 0 to 330 ms later: sometimes the queue still sounds, sometimes
            // it has run dry.
            now = playOne(player, music, now) + static_cast<PitCycles>(music.size() % 4) * 2 * vexa::kClockTickCycles;
        }
        from = to + 1;
    }
    return 0;
}
