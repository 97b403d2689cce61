// SPDX-License-Identifier: GPL-2.0-or-later
// The console on the headless backend: keys, clock and waits, presenting,
// random numbers, music holds and the exit.
#include "platform/console.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/forwarding_backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/png_writer.h"
#include "platform/palette.h"
#include "platform/time_of_day.h"

namespace vexa {
namespace {


std::int64_t tickOf(HeadlessBackend& b) { return (b.timeOfDayOrigin() + b.now()) / kClockTickCycles; }

TEST(Keys, QueueKeepsFifteenInOrderAndLosesTheSixteenth) {
    HeadlessConsole h;
    for (int i = 0; i < 16; ++i) h.backend.press(std::string(1, static_cast<char>('a' + i)));
    for (int i = 0; i < 15; ++i) EXPECT_EQ(h.console.pollKey(), std::string(1, static_cast<char>('a' + i)));
    EXPECT_EQ(h.console.pollKey(), "");
    KeyQueue queue;
    EXPECT_FALSE(queue.push(""));
    EXPECT_TRUE(queue.empty());
    // Room again after reading.
    h.backend.press("z");
    EXPECT_EQ(h.console.pollKey(), "z");
}

TEST(Keys, ScriptedPressesArriveInTimeOrderWhileTheProgramWaits) {
    HeadlessConsole h;
    h.backend.pressAt(secondsToCycles(0.3), "b");
    h.backend.pressAt(secondsToCycles(0.1), "a");
    h.backend.pressAt(secondsToCycles(0.3), "c");  // same time: in scripting order
    h.backend.pressAt(secondsToCycles(5.0), "late");
    EXPECT_EQ(h.console.pollKey(), "");  // not yet: no time has passed
    h.console.waitSeconds(1.0);
    EXPECT_EQ(h.console.pollKey(), "a");
    EXPECT_EQ(h.console.pollKey(), "b");
    EXPECT_EQ(h.console.pollKey(), "c");
    EXPECT_EQ(h.console.pollKey(), "");
    EXPECT_EQ(h.backend.pendingPresses(), 1u);
}

TEST(Keys, PollKeyGivesBothCharactersReadKeyOnlyTheFirst) {
    HeadlessConsole h;
    h.backend.press(extendedKey(72));
    h.backend.press(extendedKey(72));
    h.backend.press("\r");
    const std::string polled = h.console.pollKey();
    ASSERT_EQ(polled.size(), 2u);
    EXPECT_EQ(polled[0], '\0');
    EXPECT_EQ(polled[1], 72);
    EXPECT_EQ(h.console.readKey(), std::string(1, '\0'));
    EXPECT_EQ(h.console.readKey(), "\r");  // the scan code was not left behind
}

TEST(Keys, ReadKeyPresentsThenSleepsUntilTheKeyArrives) {
    HeadlessConsole h;
    h.console.printText("?", false);
    const PitCycles at = secondsToCycles(2.5);
    h.backend.pressAt(at, "q");
    EXPECT_EQ(h.console.readKey(), "q");
    EXPECT_EQ(h.backend.now(), at);
    EXPECT_EQ(h.backend.presentCount(), 1);
    int ink = 0;  // the "?" was shown before the wait
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) ink += h.backend.presented().pixel(x, y) == 15;
    EXPECT_GT(ink, 10);
}

TEST(Keys, WaitAnyKeyIgnoresQueuedKeysTakesNothingAndCountsModifiers) {
    HeadlessConsole h;
    h.backend.press("a");
    const PitCycles shift = secondsToCycles(1.0);
    h.backend.pressModifierAt(shift);
    h.console.waitAnyKey();
    EXPECT_EQ(h.backend.now(), shift);
    EXPECT_EQ(h.console.pollKey(), "a");

    // A key that finds the queue full is lost but still ends the wait.
    for (int i = 0; i < 15; ++i) h.backend.press("x");
    h.backend.pressAfter(0.5, "y");
    h.console.waitAnyKey();
    EXPECT_EQ(h.backend.now(), shift + secondsToCycles(0.5));
    int queued = 0;
    while (h.console.pollKey() == "x") ++queued;
    EXPECT_EQ(queued, 15);
}

TEST(Keys, IdleHandlerSeesTheScreenAndScriptsTheNextKey) {
    HeadlessConsole h;
    std::vector<int> seen;
    h.backend.setOnIdle([&] {
        seen.push_back(h.backend.presented().pixel(0, 0));
        if (seen.size() == 1) h.backend.press("1");
        if (seen.size() == 2) h.backend.pressAfter(1.0, "2");
    });
    h.console.floodFill(0, 0, 4, 15);
    EXPECT_EQ(h.console.readKey(), "1");
    h.console.floodFill(0, 0, 6, 15);
    EXPECT_EQ(h.console.readKey(), "2");
    EXPECT_EQ(seen, (std::vector<int>{4, 6}));
    EXPECT_EQ(h.backend.now(), secondsToCycles(1.0));
    // The handler scripts nothing more: the wait gives up instead of hanging.
    EXPECT_THROW(h.console.readKey(), ScriptExhausted);
    EXPECT_THROW(h.console.waitAnyKey(), ScriptExhausted);
}

TEST(Keys, WithoutAHandlerAKeyWaitThrows) {
    HeadlessConsole h;
    EXPECT_THROW(h.console.readKey(), ScriptExhausted);
    EXPECT_THROW(h.console.waitAnyKey(), ScriptExhausted);
    // A modifier alone never ends readKey.
    h.backend.setOnIdle([&] { h.backend.pressModifier(); });
    EXPECT_THROW(h.console.readKey(), ScriptExhausted);
}

TEST(HeadlessRecord, EachArrivalSaysWhatTheQueueMadeOfItAndWhatTheProgramWasDoing) {
    HeadlessConsole h;
    for (int i = 0; i < 16; ++i) h.backend.press(std::string(1, static_cast<char>('a' + i)));
    h.backend.pressModifier();
    EXPECT_EQ(h.console.pollKey(), "a");
    EXPECT_EQ(h.console.pollKey(), "b");
    h.backend.pressAfter(0.0001, "r");  // arrives during the frame wait
    h.console.waitFrame();
    h.console.playMusic("mbl4c");       // a tune in the background: no hold
    const PitCycles tuneAt = h.backend.now();
    h.backend.pressAt(tuneAt + 12000, "t");
    h.console.waitSeconds(0.1);

    const auto& arrivals = h.backend.arrivals();
    ASSERT_EQ(arrivals.size(), 19u);
    EXPECT_EQ(arrivals[0].queued, 0u);
    EXPECT_TRUE(arrivals[14].taken);
    EXPECT_EQ(arrivals[15].queued, 15u);
    EXPECT_FALSE(arrivals[15].taken);  // the sixteenth is lost
    EXPECT_TRUE(arrivals[16].modifier);
    EXPECT_FALSE(arrivals[16].taken);
    EXPECT_EQ(arrivals[17].key, "r");
    EXPECT_TRUE(arrivals[17].taken);   // two were read: room again
    EXPECT_TRUE(arrivals[17].duringFrameWait);
    EXPECT_FALSE(arrivals[17].duringTune);
    EXPECT_FALSE(arrivals[18].duringFrameWait);
    EXPECT_TRUE(arrivals[18].duringTune);
    EXPECT_EQ(arrivals[18].time, tuneAt + 12000);
    EXPECT_EQ(h.backend.acceptedKeys().size(), 17u);
    EXPECT_EQ(h.backend.acceptedKeys().back(), "t");
    EXPECT_EQ(h.backend.keysRead(), 2u);
}

TEST(HeadlessRecord, SeedingsPicturesQuietWaitsAndTheTimeLimit) {
    HeadlessConsole h;
    h.backend.keepPictures();
    std::vector<PitCycles> watched;
    h.backend.watchPresents([&](const Framebuffer& shown, PitCycles now) {
        EXPECT_EQ(shown.pixel(0, 0), h.console.screen().pixel(0, 0));
        watched.push_back(now);
    });
    h.backend.press("k");
    EXPECT_EQ(h.console.pollKey(), "k");
    h.console.seedRandom(7.5);
    ASSERT_EQ(h.backend.seedings().size(), 1u);
    EXPECT_EQ(h.backend.seedings()[0].seed, 7.5);
    EXPECT_EQ(h.backend.seedings()[0].keysRead, 1u);

    h.console.drawBox(0, 0, 10, 10, 4);
    h.console.waitSeconds(0.2);
    h.console.drawBox(0, 0, 10, 10, 2);
    // A quiet timed wait asks for input once nothing is scripted: the press
    // it scripts before the deadline arrives in that same wait.
    int quiet = 0;
    h.backend.setOnQuietWait([&] {
        if (quiet++ == 0) h.backend.pressAfter(0.1, "q");
    });
    const PitCycles before = h.backend.now();
    h.console.waitSeconds(1.0);
    EXPECT_GE(quiet, 1);
    ASSERT_EQ(h.backend.arrivals().size(), 2u);
    EXPECT_EQ(h.backend.arrivals()[1].time, before + secondsToCycles(0.1));

    const auto& kept = h.backend.keptPictures();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].time, 0);
    EXPECT_EQ(kept[0].picture.pixel(5, 0), 4);
    EXPECT_EQ(kept[1].time, before);
    EXPECT_EQ(kept[1].picture.pixel(5, 0), 2);
    EXPECT_EQ(watched, (std::vector<PitCycles>{0, before}));

    h.backend.setTimeLimit(h.backend.now() + secondsToCycles(1.0));
    h.console.waitSeconds(0.5);  // within the limit
    EXPECT_THROW(h.console.waitSeconds(0.6), TimeLimitReached);
}

TEST(HeadlessWait, EndsAtTheInputThatMakesTheConditionTrueOrAtTheDeadline) {
    HeadlessBackend backend;
    Keyboard keyboard;
    backend.attach(keyboard);
    const auto keyQueued = [&] { return !keyboard.empty(); };
    backend.pressModifierAt(100);
    backend.pressAt(200, "a");
    backend.pressAt(300, "b");
    backend.waitUntil(1000, keyQueued);
    EXPECT_EQ(backend.now(), 200);  // the modifier did not end it
    EXPECT_EQ(keyboard.waiting(), 1u);
    EXPECT_EQ(keyboard.keyDowns(), 2u);
    backend.waitUntil(250, keyQueued);  // already true: no time passes
    EXPECT_EQ(backend.now(), 200);
    backend.waitUntil(250, {});
    EXPECT_EQ(backend.now(), 250);
    EXPECT_EQ(keyboard.waiting(), 1u);  // "b" is still to come
    backend.waitUntil(300, {});            // a press at the deadline has happened by then
    EXPECT_EQ(keyboard.waiting(), 2u);
}

TEST(Clock, ShowsTheTimeOfDayOfItsTickInHundredthsRoundedDown) {
    // Tick n is n * 65536 / 1193180 s after midnight, cut to hundredths.
    const struct {
        std::int64_t tick;
        TimeOfDay shown;
        double reading;
    } cases[] = {
        {0, {0, 0, 0, 0}, 0.0},
        {1, {0, 0, 0, 5}, 0.05},          // 5.49 hundredths
        {2, {0, 0, 0, 10}, 0.10},         // 10.99
        {3, {0, 0, 0, 16}, 0.16},         // 16.48
        {18, {0, 0, 0, 98}, 0.98},        // 98.87
        {19, {0, 0, 1, 4}, 1.04},
        {65543, {0, 59, 59, 98}, 3599.98},
        {65544, {1, 0, 0, 3}, 3600.03},
        {786520, {11, 59, 59, 99}, 43199.99},
        {786521, {12, 0, 0, 5}, 43200.05},
        {1092250, {16, 39, 52, 36}, 59992.36},
        {1573022, {23, 59, 59, 0}, 86399.0},
        {kClockTicksPerDay - 1, {23, 59, 59, 94}, 86399.94},  // the last tick of the day
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tick);
        EXPECT_EQ(timeOfDayAt(c.tick), c.shown);
        EXPECT_EQ(inSeconds(c.shown), c.reading);
        // The console reads the same anywhere inside the tick.
        for (const PitCycles phase : {PitCycles{0}, kClockTickCycles / 2, kClockTickCycles - 1}) {
            HeadlessConsole h(cyclesToSeconds(c.tick * kClockTickCycles + phase));
            EXPECT_EQ(tickOf(h.backend), c.tick);
            EXPECT_EQ(h.console.clockSeconds(), c.reading);
        }
    }
}

TEST(Clock, WrapsToZeroAtMidnight) {
    HeadlessConsole h(86399.7);
    double previous = h.console.clockSeconds();
    double reading = previous;
    for (int i = 0; i < 20 && reading >= previous; ++i) {
        previous = reading;
        h.console.waitSeconds(0.01);  // one tick
        reading = h.console.clockSeconds();
    }
    EXPECT_EQ(reading, 0.0);
    EXPECT_EQ(previous, 86399.94);
    EXPECT_EQ(tickOf(h.backend), kClockTicksPerDay);
}

// Half a second of readings is 9 ticks (494 ms) or 10 (549 ms), as the
// start's hundredths fall; a second is 19 ticks, but 18 from 23:59:59.00,
// whose reading 1.00 s on is midnight's 0.
TEST(Clock, BlinkStepAndRollLengthsInTicksFromTheirStartingTick) {
    const struct {
        std::int64_t tick;
        std::int64_t halfSecond, second;
    } cases[] = {
        {0, 10, 19},        // 0.00: 0.49 after 9 ticks, 0.54 after 10
        {2, 9, 19},         // 0.10: 0.60 after 9
        {3, 10, 19},        // 0.16: 0.65 after 9
        {786520, 9, 19},    // 11:59:59.99: 12:00:00.49 after 9
        {786521, 10, 19},   // 12:00:00.05: 12:00:00.54 after 9
        {786522, 9, 19},
        {1573022, 9, 18},   // 23:59:59.00: midnight reads 1.00 s on
        {1573031, 9, 19},   // 23:59:59.50 -> 00:00:00.00 after 9
        {1573032, 9, 19},   // 23:59:59.55 -> 00:00:00.05 after 9
        {1573033, 10, 19},
        {kClockTicksPerDay - 1, 10, 19},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tick);
        EXPECT_EQ(ticksUntilAdvanced(c.tick, 0.5), c.halfSecond);
        EXPECT_EQ(ticksUntilAdvanced(c.tick, 1.0), c.second);
        // The console's wait ends on that tick, from anywhere inside the start's.
        for (const double seconds : {0.5, 1.0}) {
            const std::int64_t ticks = seconds == 0.5 ? c.halfSecond : c.second;
            HeadlessConsole h(cyclesToSeconds(c.tick * kClockTickCycles + 5000));
            const double t0 = h.console.clockSeconds();
            h.console.waitSeconds(seconds);
            EXPECT_EQ(h.backend.timeOfDayOrigin() + h.backend.now(), (c.tick + ticks) * kClockTickCycles);
            EXPECT_GE(h.console.secondsSince(t0), seconds);
        }
    }
}

TEST(Clock, OverAWholeDayFourInTenBlinkStepsAreNineTicksAndEveryRollButOneNineteen) {
    std::int64_t nine = 0, ten = 0;
    std::vector<std::int64_t> otherRolls;
    for (std::int64_t tick = 0; tick < kClockTicksPerDay; ++tick) {
        const std::int64_t step = ticksUntilAdvanced(tick, 0.5);
        nine += step == 9;
        ten += step == 10;
        if (ticksUntilAdvanced(tick, 1.0) != 19) otherRolls.push_back(tick);
    }
    EXPECT_EQ(nine, 681040);  // 43.3 %
    EXPECT_EQ(ten, kClockTicksPerDay - 681040);
    EXPECT_EQ(otherRolls, (std::vector<std::int64_t>{1573022}));
}

// A wait ends exactly where a loop that reads the clock once a tick until
// secondsSince(t0) >= seconds ends, midnight or not, also for lengths the
// game does not use.
TEST(Clock, WaitEndsWhereABusyWaitOnTheClockEnds) {
    for (const double start : {43200.0, 86399.3, 86399.9, 86399.99, 0.0}) {
        for (const double seconds : {0.5, 1.0, 0.06, 0.01, 3.0, 0.55}) {
            SCOPED_TRACE(testing::Message() << start << " s, waiting " << seconds);
            HeadlessConsole waiting(start), busy(start);
            const double t0 = waiting.console.clockSeconds();
            waiting.console.waitSeconds(seconds);
            while (busy.console.secondsSince(t0) < seconds) {
                const PitCycles t = busy.backend.timeOfDayOrigin() + busy.backend.now();
                busy.backend.waitUntil((t / kClockTickCycles + 1) * kClockTickCycles - busy.backend.timeOfDayOrigin(),
                                       {});
            }
            EXPECT_EQ(waiting.backend.now(), busy.backend.now());
        }
    }
    // A wait longer than a day: each midnight adds 24 hours.
    HeadlessConsole h(43200.0);
    const std::int64_t from = tickOf(h.backend);
    h.console.waitSeconds(86400.0 + 0.5);
    const std::int64_t end = tickOf(h.backend);
    EXPECT_GE(hundredthsBetween(from, end), 8640050);
    EXPECT_LT(hundredthsBetween(from, end - 1), 8640050);
}

TEST(Clock, OneSecondIsNineteenTicksAndZeroOrNaNDoNotWait) {
    HeadlessConsole h;
    h.console.waitSeconds(0.01);
    const std::int64_t t = tickOf(h.backend);
    h.console.waitSeconds(1.0);
    EXPECT_EQ(tickOf(h.backend), t + 19);  // 18 ticks are 0.9887 s
    const PitCycles now = h.backend.now();
    h.console.waitSeconds(0);
    h.console.waitSeconds(-4);
    h.console.waitSeconds(NAN);
    EXPECT_EQ(h.backend.now(), now);
}

TEST(Frames, WaitFrameSleepsToTheNextSixtiethAndSixtyMakeOneSecond) {
    HeadlessConsole h;
    h.console.waitFrame();
    EXPECT_EQ(h.backend.now(), (kPitHz + 59) / 60);
    for (int i = 1; i < 60; ++i) h.console.waitFrame();
    EXPECT_EQ(h.backend.now(), kPitHz);
    h.backend.waitUntil(kPitHz + 5, {});
    h.console.waitFrame();
    EXPECT_EQ(h.backend.now(), (61 * kPitHz + 59) / 60);
}

// The frame asked for is always the first sixtieth after now, however the
// clock moved since the last ask: by a frame, within one, or by many.
TEST(Frames, NextFrameIsTheFirstFrameStartAfterNowFromAnywhere) {
    HeadlessBackend b;
    const auto firstAfter = [](PitCycles now) {
        const PitCycles k = now * 60 / kPitHz + 1;
        return (k * kPitHz + 59) / 60;
    };
    std::uint64_t step = 1;
    for (int i = 0; i < 3000; ++i) {
        step = step * 6364136223846793005ULL + 1442695040888963407ULL;
        const PitCycles t = b.now();
        switch (step >> 61) {
            case 0: b.waitUntil(t + 1, {}); break;
            case 1: b.waitUntil(t + static_cast<PitCycles>((step >> 20) % 40000), {}); break;
            case 2: b.waitUntil(t + static_cast<PitCycles>((step >> 20) % 3000000), {}); break;
            case 3: break;  // asked again at the same moment
            default: b.waitUntil(b.nextFrame(), {}); break;
        }
        ASSERT_EQ(b.nextFrame(), firstAfter(b.now())) << "at " << b.now();
    }
}

// Readings against two earlier readings in turn and a clock moving within
// and across ticks, midnight included: as worked out afresh each time.
TEST(Clock, SecondsSinceAnyEarlierReadingAsWorkedOutAfresh) {
    HeadlessConsole h(86399.0);
    const double first = h.console.clockSeconds();
    h.console.waitSeconds(0.3);
    const double second = h.console.clockSeconds();
    for (int i = 0; i < 400; ++i) {
        h.backend.waitUntil(h.backend.now() + kClockTickCycles / 3 + i, {});
        const std::int64_t now = hundredthsAt(tickOf(h.backend) % kClockTicksPerDay);
        for (const double earlier : {first, second, first}) {
            std::int64_t expected = now - std::llround(earlier * 100.0);
            if (expected < 0) expected += kHundredthsPerDay;
            ASSERT_EQ(h.console.secondsSince(earlier), static_cast<double>(expected) / 100.0) << i;
        }
    }
}

TEST(Presenting, OnlyBeforeWaitsAndOnlyWhenChanged) {
    HeadlessConsole h;
    h.console.setGraphicsMode();
    h.console.waitFrame();
    h.console.waitFrame();
    h.console.waitSeconds(0.2);
    EXPECT_EQ(h.backend.presentCount(), 1);
    h.console.locate(2, 1);
    h.console.printText("X", false);
    EXPECT_EQ(h.backend.presented().pixel(2, 20), 0);  // not shown before a wait
    h.console.waitFrame();
    EXPECT_EQ(h.backend.presentCount(), 2);
    // The copy equals the screen pixel for pixel.
    const Framebuffer& shown = h.backend.presented();
    EXPECT_EQ(std::vector<std::uint8_t>(shown.data(), shown.data() + 640 * 480),
              std::vector<std::uint8_t>(h.console.screen().data(), h.console.screen().data() + 640 * 480));
}

TEST(Presenting, WithoutKeptPicturesPresentsAreCountedAndTheWatcherStillSeesTheWholePicture) {
    HeadlessConsole h;
    h.backend.keepNoPicture();
    h.console.setGraphicsMode();
    h.console.drawBox(0, 0, 10, 10, 4);
    h.console.waitFrame();
    h.console.drawBox(20, 20, 30, 30, 2);
    h.console.waitFrame();
    EXPECT_EQ(h.backend.presentCount(), 2);
    EXPECT_THROW(h.backend.presented(), std::logic_error);
    // A watcher needs the pictures: the next one is copied whole.
    std::vector<int> seen;
    h.backend.watchPresents([&](const Framebuffer& shown, PitCycles) {
        seen = {shown.pixel(5, 0), shown.pixel(25, 20), shown.pixel(45, 40)};
    });
    h.console.drawBox(40, 40, 50, 50, 3);
    h.console.waitFrame();
    EXPECT_EQ(seen, (std::vector<int>{4, 2, 3}));
    EXPECT_EQ(h.backend.presented().pixel(5, 0), 4);
    EXPECT_EQ(h.backend.presentCount(), 3);
}

TEST(Display, SetGraphicsModeResetsScreenColourAndCursor) {
    HeadlessConsole h;
    h.console.floodFill(1, 1, 4, 15);
    h.console.setColour(3);
    h.console.locate(12, 40);
    h.console.setGraphicsMode();
    const Framebuffer& s = h.console.screen();
    EXPECT_EQ(s.colour(), 15);
    EXPECT_EQ(s.cursorRow(), 1);
    EXPECT_EQ(s.cursorColumn(), 1);
    for (int i = 0; i < 640 * 480; ++i) ASSERT_EQ(s.data()[i], 0);
}

TEST(Random, ScriptedValuesComeFirstThenTheSeededGenerator) {
    HeadlessConsole h;
    EXPECT_FALSE(h.backend.lastSeed().has_value());
    h.console.seedRandom(43210.5);
    EXPECT_EQ(h.backend.lastSeed(), 43210.5);
    h.backend.scriptRandom({0.25, 0.75});
    EXPECT_EQ(h.console.randomUnit(), 0.25);
    EXPECT_EQ(h.console.randomUnit(), 0.75);
    const double fallback = h.console.randomUnit();
    SeededRandom same;
    same.seed(43210.5);
    EXPECT_EQ(fallback, same.next());
}

TEST(Random, SeededGeneratorIsRepeatableBelowOneAndRoughlyUniform) {
    SeededRandom a, b, c;
    a.seed(43200.0);
    b.seed(43200.0);
    c.seed(43200.05);  // the next clock reading
    EXPECT_EQ(a.next(), b.next());
    EXPECT_NE(a.next(), c.next());

    constexpr int kDraws = 100000;
    int buckets[10] = {};
    double sum = 0;
    for (int i = 0; i < kDraws; ++i) {
        const double r = a.next();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        sum += r;
        ++buckets[static_cast<int>(r * 10)];
    }
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
    for (const int n : buckets) EXPECT_NEAR(n, kDraws / 10, kDraws / 100);
}

TEST(Music, PlayMusicHoldsOnTheVirtualClockAndLogsEveryPart) {
    HeadlessConsole h;
    h.console.playMusic("o4l12d");
    EXPECT_EQ(h.backend.now(), 0);
    h.console.playMusic("p8o3l24cp24c");  // queued behind the d
    const std::vector<TonePart>& tones = h.backend.tones();
    ASSERT_EQ(tones.size(), 2u + 6u);
    EXPECT_EQ(tones[0].frequency, 1175);
    EXPECT_EQ(tones[2].start, tones[1].start + tones[1].length);
    EXPECT_NEAR(cyclesToSeconds(h.backend.now() - tones[2].start) * 1000, 424.0, 0.1);
    EXPECT_EQ(h.backend.now(), tones[6].start);  // the last note begins
}

// Forwards to a headless backend and notes, at each wait, how far the parts
// handed over so far reach.
class SpeakerWatch final : public ForwardingBackend {
public:
    explicit SpeakerWatch(HeadlessBackend& inner) : ForwardingBackend(inner), inner_(inner) {}
    void waitUntil(PitCycles deadline, const std::function<bool()>& wakeWhen) override {
        const auto& tones = inner_.tones();
        waits.push_back({deadline, tones.empty() ? 0 : tones.back().start + tones.back().length});
        inner_.waitUntil(deadline, wakeWhen);
    }
    struct Wait {
        PitCycles deadline, soundUntil;
    };
    std::vector<Wait> waits;

private:
    HeadlessBackend& inner_;
};

TEST(Music, ATuneLongerThanTheQueueReachesTheSpeakerWholeAndHoldsAsLong) {
    // 40 notes: 80 parts, more than the player queues at once, behind the
    // three parts a short tune leaves.
    std::string tune = "l32o3";
    for (int i = 0; i < 20; ++i) tune += "ce";
    HeadlessBackend backend;
    SpeakerWatch watch(backend);
    Console console(watch);
    console.playMusic("o2l32cde");
    watch.waits.clear();
    console.playMusic(tune);

    const std::vector<TonePart>& tones = backend.tones();
    ASSERT_EQ(tones.size(), 6u + 80u);
    for (std::size_t i = 1; i < tones.size(); ++i) ASSERT_EQ(tones[i].start, tones[i - 1].start + tones[i - 1].length);
    EXPECT_EQ(tones[6 + 78].frequency, 659);
    // The hold ends as the 39th note's sound ends, as for any tune: only
    // the last note is still to begin.
    EXPECT_EQ(backend.now(), tones[6 + 77].start);
    // It waited for room, and never with the speaker left short: what was
    // handed over reaches past every wait.
    ASSERT_GT(watch.waits.size(), 1u);
    for (const SpeakerWatch::Wait& w : watch.waits) EXPECT_GT(w.soundUntil, w.deadline);
}

TEST(Music, KeysPressedDuringATuneWaitInTheQueue) {
    HeadlessConsole h;
    h.backend.pressAfter(0.1, "a");
    h.backend.pressAfter(0.2, extendedKey(80));
    h.console.playMusic("l21o3cdefgfedc<bagfgab>c");
    EXPECT_EQ(h.console.pollKey(), "a");
    EXPECT_EQ(h.console.pollKey(), extendedKey(80));
}

TEST(Exit, SilencesRestoresAndThrowsStatusZeroCuttingTheLastNote) {
    HeadlessConsole h;
    h.console.playMusic("l21o3cdefgfedc<bagfgab>c");
    try {
        h.console.exitProgram();
        FAIL() << "exitProgram returned";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.status, 0);
    }
    EXPECT_EQ(h.backend.silenceCount(), 1);
    EXPECT_EQ(h.backend.silenceTimes().front(), h.backend.now());
    EXPECT_TRUE(h.backend.restored());
    const std::vector<TonePart> heard = h.backend.heardTones();
    ASSERT_EQ(heard.size(), 31u);  // 16 notes and 15 silent eighths: the 17th never sounds
    EXPECT_EQ(heard.back(), h.backend.tones()[30]);
}

TEST(Picture, SavedPngHasThePaletteColoursAtThePixels) {
    Framebuffer fb;
    fb.drawLine(0, 0, 639, 0, 12);
    fb.drawLine(5, 479, 5, 479, 9);
    const std::string path = ::testing::TempDir() + "vexa_picture_test.png";
    savePng(path, fb);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 480u);
    auto at = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 3;
        return static_cast<std::uint32_t>(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
    };
    EXPECT_EQ(at(100, 0), kPaletteRgb[12]);
    EXPECT_EQ(at(5, 479), kPaletteRgb[9]);
    EXPECT_EQ(at(6, 479), kPaletteRgb[0]);
    std::remove(path.c_str());
    EXPECT_THROW(savePng("/nonexistent-dir/x.png", fb), std::runtime_error);
}

}  // namespace
}  // namespace vexa

namespace vexa {
namespace {

// A bar over the picture's bottom rows; notes the areas each picture gives.
class BottomBar final : public Overlay {
public:
    int top() const override { return 460; }
    void draw(Framebuffer& shown) const override { shown.drawBox(0, 460, 639, 479, 3); }
};

class AreaWatch final : public ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;
    void present(const Framebuffer& screen) override {
        const auto areas = screen.changedAreas();
        given.emplace_back(areas.begin(), areas.end());
        ForwardingBackend::present(screen);
    }
    std::vector<std::vector<PixelRect>> given;
};

TEST(Overlay, StandsOverWhatIsPresentedNeverInTheScreenAndAddsOnlyWhereTheGameReachedIt) {
    HeadlessBackend backend;
    AreaWatch watch(backend);
    Console console(watch);
    const BottomBar bar;
    console.showOverlay(bar);
    console.setGraphicsMode();
    console.waitSeconds(0.1);
    // The whole cleared screen: the bar drawn over it.
    EXPECT_EQ(backend.presented().pixel(0, 470), 3);
    EXPECT_EQ(console.screen().pixel(0, 470), 0);
    // A change far from the bar: only its own area goes to the backend.
    console.drawBox(10, 10, 20, 20, 4);
    watch.given.clear();
    console.waitSeconds(0.1);
    ASSERT_EQ(watch.given.size(), 1u);
    const auto drawn = watch.given[0];
    ASSERT_FALSE(drawn.empty());
    for (const PixelRect& area : drawn) EXPECT_LE(area.y1, 21);
    EXPECT_EQ(backend.presented().pixel(10, 15), 4);
    // The game draws over the bar's rows: the bar stays on top, the screen
    // keeps the game's own pixels.
    console.drawLine(0, 470, 639, 470, 5);
    console.waitSeconds(0.1);
    EXPECT_EQ(backend.presented().pixel(0, 470), 3);
    EXPECT_EQ(console.screen().pixel(0, 470), 5);
    EXPECT_EQ(backend.presented().pixel(300, 470), 5);  // inside the bar's frame: the game's
}

}  // namespace
}  // namespace vexa
