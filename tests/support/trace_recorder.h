// SPDX-License-Identifier: GPL-2.0-or-later
// Everything a player sees and hears of one game, as lines of text: the trace
// that the golden traces hold, its recorder and its file format.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/framebuffer.h"
#include "tests/support/forwarding_backend.h"

namespace vexa {

// One game: where the clock started, the key presses it was given (its input)
// and what came out, one event a line:
//   picture T HASH               a presented picture at time T
//   pictures T N LAST HASH       N pictures one display frame apart, T to LAST
//   tone START LENGTH FREQUENCY  a scheduled tone part (frequency 0: a rest)
//   silence T                    every tone cut at T
//   restore T                    the display given back
//   exit STATUS                  how the program ended
// Times are PIT cycles on the backend's clock.
struct GameTrace {
    double startSecondsSinceMidnight = 12 * 3600.0;
    struct Press {
        PitCycles time = 0;
        std::string key;  // empty: a modifier alone
        bool modifier = false;
        bool operator==(const Press&) const = default;
    };
    std::vector<Press> presses;
    std::vector<std::string> events;
};

// Writes `comment` (lines of it behind "# ") and the trace.
void writeTrace(std::ostream& out, const GameTrace& trace, std::string_view comment);
// Throws std::runtime_error on a line it cannot read.
GameTrace readTrace(std::istream& in);

// Passes every call on and, once started, records what is presented and
// sounded. Pictures are hashed row by row, only the rows that changed, read
// from the presented picture itself (the rows outside its changed areas are
// as last presented), so a whole game records in about the time it takes to
// play and no copy of the picture is kept.
class TraceRecorder final : public ForwardingBackend {
public:
    explicit TraceRecorder(Backend& inner) : ForwardingBackend(inner), inner_(inner) {}

    void start(GameTrace& into);

    void present(const Framebuffer& screen) override;
    void playTones(std::span<const TonePart> parts) override;
    void silence() override;
    void restoreDisplay() override;

    // Input, as the driver of the game gives it.
    void notePress(PitCycles time, std::string_view key, bool modifier);
    void noteExit(int status);
    // An ending other than an exit (the script ran out, an exception).
    void noteEnd(std::string_view what);

private:
    void add(std::string line);
    void flushPictures();

    Backend& inner_;
    GameTrace* trace_ = nullptr;
    std::array<std::uint64_t, Framebuffer::kHeight> rowHashes_{};
    // The run of pictures one frame apart not yet written.
    int runCount_ = 0;
    PitCycles runFirst_ = 0;
    PitCycles runLast_ = 0;
    std::uint64_t runHash_ = 0;
};

}  // namespace vexa
