// SPDX-License-Identifier: GPL-2.0-or-later
// After start-up a whole game allocates nothing: every operator new of the
// process is counted while games run on a backend that itself keeps only
// fixed tables.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "computer/play.h"
#include "flow/program.h"
#include "platform/backend.h"
#include "platform/console.h"

namespace {

std::atomic<bool> gCounting{false};
std::atomic<std::uint64_t> gAllocations{0};

void* allocate(std::size_t size, std::size_t alignment = alignof(std::max_align_t)) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (size == 0) size = 1;
    void* p = alignment > alignof(std::max_align_t) ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                                                    : std::malloc(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return allocate(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocate(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace vexa {
namespace {

// A virtual clock and a player that presses keys from a fixed sequence:
// whenever the program waits for a key, and now and then while it waits on
// the clock (so the rules pages turn). Nothing is recorded but counts.
class FixedBackend final : public Backend {
public:
    // `stopAfter`: presses after which ESC and SPACE end the game (0: never).
    FixedBackend(double startSecondsSinceMidnight, std::uint32_t seed, int stopAfter)
        : origin_(secondsToCycles(startSecondsSinceMidnight)), state_(seed), stopAfter_(stopAfter) {}

    void attach(Keyboard& keyboard) override { keyboard_ = &keyboard; }
    PitCycles now() override { return now_; }
    PitCycles timeOfDayOrigin() override { return origin_; }
    void present(const Framebuffer&) override { ++presents; }
    PitCycles nextFrame() override { return (now_ * 60 / kPitHz + 1) * kPitHz / 60 + 1; }
    void waitUntil(PitCycles deadline, const std::function<bool()>& wakeWhen) override {
        if (wakeWhen && wakeWhen()) return;
        if (deadline == kForever) {
            now_ += kPitHz / 4;
            press();
            return;
        }
        now_ = std::max(now_, deadline);
        if (++timedWaits % 5 == 0 && keyboard_->empty()) press();
    }
    void playTones(std::span<const TonePart> parts) override { tones += parts.size(); }
    void silence() override {}
    void restoreDisplay() override {}
    RandomSource& random() override { return random_; }

    std::uint64_t presents = 0;
    std::uint64_t tones = 0;
    int presses = 0;

private:
    void press() {
        ++presses;
        if (stopAfter_ > 0 && presses >= stopAfter_) {
            keyboard_->press(presses == stopAfter_ ? "\x1b" : " ");
            return;
        }
        // Mostly the two confirm keys, sometimes a swap, a cursor key or a
        // stop question that another key declines.
        using namespace std::string_view_literals;
        static constexpr std::array kKeys{"\r"sv, "\t"sv, "\r"sv, "\t"sv, "a"sv, "\0H"sv, "\x1b"sv, "x"sv};
        state_ = state_ * 1664525u + 1013904223u;
        keyboard_->press(kKeys[(state_ >> 24) % kKeys.size()]);
    }

    PitCycles now_ = 0;
    PitCycles origin_;
    Keyboard* keyboard_ = nullptr;
    SeededRandom random_;
    std::uint32_t state_;
    int stopAfter_;
    std::uint64_t timedWaits = 0;
};

TEST(Allocation, AWholeGameAllocatesNothingAfterStartUp) {
    // The counter sees an allocation (one that no small-string buffer holds).
    gAllocations = 0;
    gCounting = true;
    const std::string* counted = new std::string(100, 'x');
    gCounting = false;
    delete counted;
    ASSERT_GT(gAllocations.load(), 0u);

    const struct {
        const char* what;
        double start;
        std::uint32_t seed;
        int stopAfter;
        bool stopped;
    } games[] = {
        {"played to the totals", 43200.0, 1, 0, false},
        {"played to the totals across midnight", 86395.0, 2, 0, false},
        {"stopped with ESC and SPACE", 30000.0, 3, 300, true},
    };
    for (const auto& g : games) {
        SCOPED_TRACE(g.what);
        FixedBackend backend(g.start, g.seed, g.stopAfter);
        Console console(backend);
        gAllocations = 0;
        gCounting = true;
        int status = -1;
        try {
            runProgram(console);
        } catch (const ProgramExit& exit) {
            status = exit.status;
        }
        gCounting = false;
        EXPECT_EQ(status, 0);
        EXPECT_EQ(gAllocations.load(), 0u);
        // It was a game: pictures, tunes and keys, and the way out wanted.
        EXPECT_GT(backend.presents, 1000u);
        EXPECT_GT(backend.tones, 400u);
        if (g.stopped) {
            EXPECT_EQ(backend.presses, g.stopAfter + 1) << "ESC, then SPACE at the question";
        } else {
            EXPECT_GT(backend.presses, 216);
        }
    }
}

TEST(Allocation, AGameAgainstTheComputerAllocatesNothingAfterStartUp) {
    // Its search works on copies of the state on the stack; its keys go into
    // the queue's fixed slots. Both kinds of seat, a whole game each at the
    // normal level's search; the strongest level's search (a play-out to
    // the end for every choice, the cost of a move falling with the moves
    // left) over its first, dearest moves, until the person stops the game.
    const struct {
        const char* what;
        ComputerPlays plays;
        ComputerLevel level;
        int stopAfter;
    } games[] = {
        {"player 2, normal, to the totals", ComputerPlays::kPlayer2, ComputerLevel::kNormal, 0},
        {"both players, normal, to the totals", ComputerPlays::kBoth, ComputerLevel::kNormal, 0},
        {"both players, strong, stopped", ComputerPlays::kBoth, ComputerLevel::kStrong, 12},
    };
    for (const auto& g : games) {
        SCOPED_TRACE(g.what);
        FixedBackend backend(43200.0, 4, g.stopAfter);
        Seats seats = computer::seatsFor({g.plays, g.level});
        Console console(backend);
        seats.attach(console.keyboard());
        GameState state{};
        int computerChoices = 0;
        const ChoiceObserver choiceBegins = [&](const GameState& visible) {
            if (ComputerOption{g.plays, g.level}.playsFor(visible.currentPlayer)) ++computerChoices;
            seats.choiceBegins(visible);
        };
        gAllocations = 0;
        gCounting = true;
        int status = -1;
        try {
            runGame(console, state, {}, choiceBegins);
        } catch (const ProgramExit& exit) {
            status = exit.status;
        }
        gCounting = false;
        EXPECT_EQ(status, 0);
        EXPECT_EQ(gAllocations.load(), 0u);
        if (g.stopAfter == 0) {
            EXPECT_EQ(state.movesLeft, 0) << "played to the totals";
        } else {
            EXPECT_GT(state.movesLeft, 0) << "stopped by the person";
            EXPECT_GE(computerChoices, 5) << "the computer chose a few times first";
        }
        std::printf("%s: %d of the computer's choices, %d moves left\n", g.what, computerChoices, state.movesLeft);
    }
}

}  // namespace
}  // namespace vexa
