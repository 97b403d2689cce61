// SPDX-License-Identifier: GPL-2.0-or-later
// Music strings: timing and pitch tables, the playMusic hold, the state
// carried between strings, and strings the game never plays.
#include "platform/music.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <string>

namespace vexa {

void PrintTo(const TonePart& p, std::ostream* os) {
    *os << "{start " << p.start << ", length " << p.length << ", " << p.frequency << " Hz}";
}

namespace {

double ms(PitCycles cycles) { return cyclesToSeconds(cycles) * 1000.0; }

// A tune's parts as they were given out, with its hold, and when it asked
// to wait for room in the queue.
struct Scheduled {
    std::vector<TonePart> parts;
    PitCycles holdUntil = 0;
    int items = 0;
    std::vector<PitCycles> waits;
};

class Collecting final : public MusicOutput {
public:
    explicit Collecting(Scheduled& into) : into_(into) {}
    void take(const TonePart& part) override { into_.parts.push_back(part); }
    void waitUntil(PitCycles time) override { into_.waits.push_back(time); }

private:
    Scheduled& into_;
};

Scheduled finished(Scheduled s, const MusicSchedule& schedule) {
    EXPECT_EQ(schedule.parts, s.parts.size());
    s.holdUntil = schedule.holdUntil;
    s.items = schedule.items;
    return s;
}

Scheduled schedule(std::string_view music, PitCycles now = 0) {
    MusicState state;
    Scheduled s;
    Collecting out(s);
    const MusicSchedule schedule = scheduleMusic(music, state, now, {}, out);
    return finished(std::move(s), schedule);
}

Scheduled play(MusicPlayer& player, std::string_view music, PitCycles now) {
    Scheduled s;
    Collecting out(s);
    const MusicSchedule schedule = player.play(music, now, out);
    return finished(std::move(s), schedule);
}

// Parts follow each other without gap or overlap, none is empty.
void expectGapFree(const std::vector<TonePart>& parts) {
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_GT(parts[i].length, 0) << i;
        if (i > 0) {
            EXPECT_EQ(parts[i].start, parts[i - 1].start + parts[i - 1].length) << i;
        }
    }
}

TEST(MusicTiming, TableAtTempo120RowByRow) {
    const struct {
        const char* music;
        double sounding, silent, whole;  // ms, as the table rounds them
    } rows[] = {{"l12c", 145.9, 20.6, 166.5}, {"l16c", 109.9, 15.4, 125.3}, {"l21c", 84.1, 10.3, 94.4},
                {"l24c", 72.1, 10.3, 82.4},   {"l32c", 53.2, 6.9, 60.1},    {"p8", 0, 257.5, 257.5},
                {"p24", 0, 84.1, 84.1}};
    for (const auto& row : rows) {
        const Scheduled s = schedule(row.music);
        double sounding = 0, silent = 0;
        for (const TonePart& p : s.parts) (p.frequency ? sounding : silent) += ms(p.length);
        EXPECT_NEAR(sounding, row.sounding, 0.05) << row.music;
        EXPECT_NEAR(silent, row.silent, 0.05) << row.music;
        EXPECT_NEAR(sounding + silent, row.whole, 0.05) << row.music;
        expectGapFree(s.parts);
    }
    // Exactly: note 12 has 66 units, sounds 57 (85 ticks), is silent 8 (12 ticks).
    const Scheduled twelve = schedule("l12c");
    ASSERT_EQ(twelve.parts.size(), 2u);
    EXPECT_EQ(twelve.parts[0].length, 85 * kMusicTickCycles);
    EXPECT_EQ(twelve.parts[1].length, 12 * kMusicTickCycles);
}

TEST(MusicTiming, UnitsAndTicks) {
    EXPECT_EQ(noteUnits(120, 4), 200);
    EXPECT_EQ(noteUnits(120, 21), 38);
    EXPECT_EQ(noteUnits(120, 64), 12);
    EXPECT_EQ(unitsToCycles(0), 0);
    EXPECT_EQ(unitsToCycles(1), kMusicTickCycles);
    EXPECT_EQ(unitsToCycles(3), 4 * kMusicTickCycles);
}

TEST(MusicTiming, LongTuneStartsAreExactSumsWithoutDrift) {
    std::string tune = "l21";
    for (int i = 0; i < 1000; ++i) tune += "c";
    const Scheduled s = schedule(tune, 12345);
    ASSERT_EQ(s.parts.size(), 2000u);
    // Note 21: 38 units, sounds 33 (49 ticks), silent 4 (6 ticks): 55 ticks a note.
    EXPECT_EQ(s.parts[1998].start, 12345 + 999 * 55 * kMusicTickCycles);
    expectGapFree(s.parts);
}

TEST(MusicPitch, EqualTemperamentInWholeHertz) {
    const struct {
        const char* music;
        int hz;
    } cases[] = {{"o2c", 262}, {"o4c", 1047}, {"o2a", 440}, {"o0a", 110}, {"o6a", 7040}, {"o0c", 65},
                 {"o6b", 7902}, {"o3c", 523}, {"o3e", 659}, {"o3g", 784}, {"o2b", 494}, {"o1d", 147},
                 {"o3f", 698}, {"o2d", 294}};
    for (const auto& c : cases) {
        const Scheduled s = schedule(c.music);
        ASSERT_FALSE(s.parts.empty()) << c.music;
        EXPECT_EQ(s.parts[0].frequency, c.hz) << c.music;
    }
}

TEST(MusicHold, OneNoteWithNothingSoundingReturnsAtOnce) {
    const Scheduled s = schedule("o4l12d", 5000);
    EXPECT_EQ(s.holdUntil, 5000);
    EXPECT_EQ(s.items, 1);
    EXPECT_EQ(s.parts[0].start, 5000);
}

TEST(MusicHold, PauseNotePauseNoteReturnsAsTheLastNoteBegins) {
    const Scheduled s = schedule("p8o3l24cp24c");
    ASSERT_EQ(s.items, 4);
    EXPECT_NEAR(ms(s.holdUntil), 257.5 + 72.1 + 10.3 + 84.1, 0.1);
    EXPECT_EQ(s.holdUntil, s.parts.end()[-2].start);  // the start of the last note
}

TEST(MusicHold, EndTuneReturnsAfterTheSoundingPartOfItsSixteenthNote) {
    const Scheduled s = schedule("l21o3cdefgfedc<bagfgab>c");
    EXPECT_EQ(s.items, 17);
    ASSERT_EQ(s.parts.size(), 34u);
    const int expected[17] = {523, 587, 659, 698, 784, 698, 659, 587, 523,  // octave 3
                              494, 440, 392, 349, 392, 440, 494,            // one lower
                              523};
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ(s.parts[2 * static_cast<std::size_t>(i)].frequency, expected[i]) << "note " << i + 1;
        EXPECT_EQ(s.parts[2 * static_cast<std::size_t>(i) + 1].frequency, 0);
    }
    const TonePart& sixteenth = s.parts[30];
    EXPECT_EQ(s.holdUntil, sixteenth.start + sixteenth.length);
    EXPECT_LT(s.holdUntil, s.parts[31].start + s.parts[31].length);  // its silent eighth still to come
}

TEST(MusicHold, EndsWithTheFirstPartOfTheSecondToLastItem) {
    // At tempo 120: note 16 sounds 64 ticks and rests 9, pause 16 is 75
    // ticks, pause 8 150 ticks. Whatever the last item is, the hold ends
    // where the second-to-last one's first part (sound or pause) ends.
    const struct {
        const char* music;
        int holdTicks;
    } cases[] = {
        {"p8", 0},                  // one item: at once
        {"o3l16c", 0},
        {"o3l16cd", 64},            // a note before a note: its sound, not its rest
        {"o3l16cp16", 64},          // a note before a pause
        {"p16o3l16c", 75},          // a pause before a note
        {"p16p8", 75},              // a pause before a pause
        {"o3l16cdp8e", 73 + 73 + 150},
        {"o3l16c d e", 73 + 64},    // spaces are no items
        {"o3l16co9l2>d", 64},       // nor are octave and length commands
    };
    for (const auto& c : cases) {
        EXPECT_EQ(schedule(c.music, 1000).holdUntil, 1000 + c.holdTicks * kMusicTickCycles) << c.music;
    }
}

TEST(MusicHold, StringsWithoutNotesOrWithOneWaitForThePartSoundingNow) {
    MusicPlayer player;
    const Scheduled first = play(player, "l4o2cc", 0);  // two quarter notes
    const TonePart& secondNote = first.parts[2];
    EXPECT_EQ(first.holdUntil, first.parts[0].length);

    // At a moment inside the second note, a one-note string waits for that
    // note's sounding part; a string without notes too.
    const PitCycles inside = secondNote.start + 10;
    MusicPlayer copy = player;
    const Scheduled one = play(player, "e", inside);
    EXPECT_EQ(one.holdUntil, secondNote.start + secondNote.length);
    EXPECT_EQ(one.parts[0].start, first.parts.back().start + first.parts.back().length);
    const Scheduled none = play(copy, "o3 l8", inside);
    EXPECT_TRUE(none.parts.empty());
    EXPECT_EQ(none.holdUntil, secondNote.start + secondNote.length);
    EXPECT_EQ(copy.state().octave, 3);
}

TEST(MusicHold, NewPartsQueueBehindWhatStillPlays) {
    MusicPlayer player;
    const Scheduled a = play(player, "l16o3cde", 0);
    const PitCycles end = player.queueEnd();
    EXPECT_EQ(end, a.parts.back().start + a.parts.back().length);
    const Scheduled b = play(player, "l16o2cd", a.holdUntil);
    EXPECT_EQ(b.parts.front().start, end);
    EXPECT_EQ(b.holdUntil, end + b.parts[0].length);
    // After the queue has run out, a string starts at once.
    const PitCycles later = player.queueEnd() + 1000;
    const Scheduled c = play(player, "l16cd", later);
    EXPECT_EQ(c.parts.front().start, later);
    EXPECT_EQ(c.holdUntil, later + c.parts[0].length);
    // After a stop nothing is queued.
    player.stop(c.parts[1].start);
    EXPECT_TRUE(player.queued().empty());
    const Scheduled d = play(player, "c", c.parts[1].start);
    EXPECT_EQ(d.parts.front().start, c.parts[1].start);
}

TEST(MusicQueue, AStringLongerThanTheQueueWaitsForRoomAndKeepsItsPartsAndHold) {
    // 40 notes: 80 parts, 16 more than the queue holds.
    std::string tune = "l64o3";
    for (int i = 0; i < 40; ++i) tune += "c";
    const Scheduled pure = schedule(tune, 1000);
    MusicPlayer player;
    const Scheduled played = play(player, tune, 1000);
    EXPECT_EQ(played.parts, pure.parts);
    EXPECT_EQ(played.holdUntil, pure.holdUntil);
    // One wait for each part beyond the room, each until the oldest part ends.
    ASSERT_EQ(played.waits.size(), 80u - MusicPlayer::kQueueCapacity);
    for (std::size_t i = 0; i < played.waits.size(); ++i) {
        EXPECT_EQ(played.waits[i], pure.parts[i].start + pure.parts[i].length) << i;
    }
    EXPECT_LT(played.waits.back(), played.holdUntil);
    EXPECT_EQ(player.queued().size(), MusicPlayer::kQueueCapacity);
    EXPECT_EQ(player.queueEnd(), pure.parts.back().start + pure.parts.back().length);

    // The game's longest tune, played where the hold lets the caller go on,
    // has room at once, also behind what another tune left.
    MusicPlayer game;
    const Scheduled intro = play(game, "l21o3cdefgfedc<bagfgab>c", 0);
    const Scheduled end = play(game, "l21o3cdefgfedc<bagfgab>c", intro.holdUntil);
    EXPECT_TRUE(intro.waits.empty());
    EXPECT_TRUE(end.waits.empty());
    EXPECT_EQ(game.queued().size(), 3u + 34u);  // the intro's last three parts, the whole end tune
}

TEST(MusicState, CarriedFromStringToString) {
    MusicPlayer player;
    EXPECT_EQ(player.state(), (MusicState{120, 4, 4}));
    play(player, "o3l16", 0);
    const Scheduled s = play(player, "c", 0);
    EXPECT_EQ(s.parts[0].frequency, 523);
    EXPECT_NEAR(ms(s.parts[0].length), 109.9, 0.05);
    play(player, "o0<<", 0);
    EXPECT_EQ(player.state().octave, 0);
    play(player, "o6>>", 0);
    EXPECT_EQ(player.state().octave, 6);
    play(player, "o6<<>", 0);
    EXPECT_EQ(player.state().octave, 5);
    // A note's own length leaves the default alone.
    play(player, "c32", 0);
    EXPECT_EQ(player.state().length, 16);
}

TEST(MusicGrammar, CaseSpacesUnknownCharactersAndOutOfRangeNumbers) {
    const struct {
        const char* music;
        const char* same;  // schedules exactly like this
    } cases[] = {
        {"O3 L16 C D", "o3l16cd"},
        {"l1 6c", "l16c"},                     // spaces between digits too
        {"o3c#d-e+", "o3cde"},                 // sharps and flats are not kept
        {"o3x99c", "o3c"},                     // an unknown letter and its number
        {"o3n40c.", "o3c"},
        {"mbo3mlc", "bo3c"},                   // M is unknown; B is a note
        {"o9c", "o6c"},                        // clamped
        {"l0c", "l1c"},
        {"l100c", "l64c"},
        {"o3c0", "o3c1"},
        {"o3c65", "o3c64"},
        {"p0", "p1"},
        {"p99999999999999999999999999", "p64"},  // saturates, no overflow
        {"o99999999999999999999c", "o6c"},
        {"l8p", "l8p8"},                       // a pause without a number: default length
        {"o3l8o c l d", "o3l8cd"},             // O and L without a number change nothing
        {"t60c", "c2"},                        // tempo halves the speed
        {"t1c", "t32c"},
        {"", ""},
        {"!@#$%^&*()_=[]{};:'\",./?\\|`~", ""},
    };
    for (const auto& c : cases) {
        const Scheduled a = schedule(c.music);
        const Scheduled b = schedule(c.same);
        EXPECT_EQ(a.parts, b.parts) << c.music;
        EXPECT_EQ(a.holdUntil, b.holdUntil) << c.music;
    }
}

TEST(MusicGrammar, NoStringCrashesHangsOrBreaksTheSchedule) {
    std::mt19937 rng(4242);
    const std::string alphabet = "abcdefgABCDEFGoOlLpPtTnNmM<>#+-. 0123456789\x01\xff";
    MusicPlayer player;
    PitCycles now = 0;
    for (int round = 0; round < 2000; ++round) {
        std::string music(rng() % 40, ' ');
        for (char& c : music) c = alphabet[rng() % alphabet.size()];
        const Scheduled s = play(player, music, now);
        expectGapFree(s.parts);
        if (!s.parts.empty()) {
            EXPECT_GE(s.parts.front().start, now);
        }
        for (const TonePart& p : s.parts) EXPECT_TRUE(p.frequency == 0 || (p.frequency >= 65 && p.frequency <= 7902));
        EXPECT_GE(s.holdUntil, now) << music;
        EXPECT_LE(s.holdUntil, std::max(now, player.queueEnd())) << music;
        const MusicState& st = player.state();
        EXPECT_TRUE(st.octave >= 0 && st.octave <= 6 && st.length >= 1 && st.length <= 64 && st.tempo >= 32 &&
                    st.tempo <= 255);
        now = s.holdUntil + static_cast<PitCycles>(rng() % 50000);
    }
}

}  // namespace
}  // namespace vexa
