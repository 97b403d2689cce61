// SPDX-License-Identifier: GPL-2.0-or-later
// The soak: random key streams given to the headless backend at virtual
// times, and the checks made after every move and at the end of every game.
#include "tests/soak/soak.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>
#include <system_error>
#include <thread>

#include "computer/computer_option.h"
#include "computer/computer_seat.h"
#include "computer/strategy.h"
#include "flow/program.h"
#include "platform/console.h"
#include "platform/headless/headless_backend.h"
#include "platform/random_source.h"
#include "rules/tunes.h"
#include "seats/seats.h"
#include "tests/support/game_checks.h"
#include "tests/support/screen_text.h"
#include "tests/support/trace_recorder.h"

namespace vexa::soak {

namespace {

constexpr char kEsc = '\x1b';
// The key queue holds 15 keys, as the rules say; stated here rather than
// read from the queue this checks.
constexpr std::size_t kQueuedKeys = 15;
constexpr int kMoves = 216;
constexpr double kDaySeconds = 86400.0;
// Far more virtual time than any game needs: a game past it does not end.
constexpr PitCycles kVirtualTimeLimit = secondsToCycles(6 * 3600.0);
// Far more idle rounds than any game needs: the program takes no key.
constexpr long kIdleLimit = 200000;

// Raised inside the program's waits when a check fails, so the game stops there.
struct SoakFault {
    std::string what;
};

// What a game's keys are made of: every game draws its own mix.
enum class KeyKind { kMoverConfirm, kOtherConfirm, kEscape, kSpace, kLetter, kPrintable, kControl, kExtended, kModifier };
constexpr int kKinds = 9;

struct Style {
    std::array<double, kKinds> weights{};
    bool mayStop = false;       // SPACE is among the keys
    bool busy = false;          // keys keep coming during rolls and tunes
    double busyMeanSeconds = 1; // mean gap between those keys
    double burstChance = 0;     // on idle: more keys than the queue holds
    double timedChance = 0;     // on idle: keys at random moments ahead
};

// The computer's strategy, and what it chose in the turn under way.
class WatchedStrategy final : public computer::Strategy {
public:
    WatchedStrategy(std::unique_ptr<computer::Strategy> inner, std::optional<bool>& chose)
        : inner_(std::move(inner)), chose_(chose) {}
    bool swap(const GameState& visible) override {
        const bool swap = inner_->swap(visible);
        chose_ = swap;
        return swap;
    }

private:
    std::unique_ptr<computer::Strategy> inner_;
    std::optional<bool>& chose_;
};

// One game: its random key stream, its backend and console, and the checks.
class SoakGame {
public:
    // With a trace, the game plays through a recorder into it. Against the
    // computer, its seats are drawn from the seed as well.
    SoakGame(std::uint64_t runSeed, std::uint64_t gameNumber, GameTrace* trace, bool computer = false);
    GameResult play();

    // The program waits for a key and nothing is on its way.
    void onIdle();
    // The program waits on the clock and nothing is on its way.
    void onQuietWait();

private:
    std::string drawKey();
    // A press made while the program waits comes after that moment, so a
    // replay from the press times alone delivers it in the same wait.
    void pressAt(PitCycles time, std::string key, bool modifier);
    void pressNow(int count);
    // The last key's arrival or the last wait for a key, whichever came later.
    PitCycles lastActivity() const {
        return inner_.arrivals().empty() ? lastIdle_ : std::max(lastIdle_, inner_.arrivals().back().time);
    }
    // The keys the program has read.
    std::size_t consumed() const { return inner_.keysRead(); }
    // The keys read before the game seeded its random numbers: the rules pages'.
    std::size_t consumedAtSetUp() const {
        return inner_.seedings().empty() ? 0 : inner_.seedings().front().keysRead;
    }
    void afterMove(const GameState& after);
    // Against the computer: the seats, and the person's keys in its turns.
    void makeSeats();
    void beforeChoice(const GameState& visible);
    void floodComputersTurn();
    void checkComputersMove(const GameState& after);
    void checkEnd(int status);
    void fail(const std::string& what) { throw SoakFault{what}; }

    std::mt19937_64 rng_;
    Style style_;
    std::discrete_distribution<int> kinds_;  // over style_.weights
    double startTimeOfDay_ = 0;
    HeadlessBackend inner_;
    GameTrace* trace_;
    TraceRecorder recorder_{inner_};
    Console console_{trace_ != nullptr ? static_cast<Backend&>(recorder_) : inner_};
    PitCycles lastIdle_ = 0;  // when the program last waited for a key
    GameState state_{};
    GameState last_{};  // as the last completed move left it
    std::optional<testing::MoveChecker> checker_;
    std::size_t position_ = 0;  // next key the choice model takes
    long idleRounds_ = 0;
    GameResult result_;

    // Against the computer.
    std::optional<Seats> seats_;
    ComputerOption option_;
    bool computersTurn_ = false;     // from its choice's beginning to the move
    GameState computersView_{};      // what it saw when its choice began
    std::optional<bool> computerChose_;  // its strategy's answer: swap?
};

double uniform(std::mt19937_64& rng, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(rng);
}

bool chance(std::mt19937_64& rng, double p) { return uniform(rng, 0, 1) < p; }

SoakGame::SoakGame(std::uint64_t runSeed, std::uint64_t gameNumber, GameTrace* trace, bool computer)
    // Games against the computer are a stream of their own: a game of two
    // people keeps its numbers whatever else the run plays.
    : rng_(computer ? splitMix64(splitMix64(runSeed ^ splitMix64(gameNumber + 1)) ^ kSplitMixGamma)
                    : splitMix64(runSeed ^ splitMix64(gameNumber + 1))),
      startTimeOfDay_([this] {
          // One game in eight starts just before midnight, so the clock
          // wraps during rolls, blinks and tunes.
          return chance(rng_, 0.125) ? kDaySeconds - uniform(rng_, 0, 400) : uniform(rng_, 0, kDaySeconds - 3600);
      }()),
      inner_(startTimeOfDay_),
      trace_(trace) {
    // The checks read the console's screen: no copy of each picture.
    inner_.keepNoPicture();
    inner_.setOnIdle([this] { onIdle(); });
    inner_.setOnQuietWait([this] { onQuietWait(); });
    Style& s = style_;
    s.weights[static_cast<int>(KeyKind::kMoverConfirm)] = uniform(rng_, 1, 6);
    s.weights[static_cast<int>(KeyKind::kOtherConfirm)] = uniform(rng_, 0, 2);
    s.weights[static_cast<int>(KeyKind::kEscape)] = chance(rng_, 0.2) ? 0 : uniform(rng_, 0, 1.5);
    s.mayStop = chance(rng_, 0.15);
    s.weights[static_cast<int>(KeyKind::kSpace)] = s.mayStop ? uniform(rng_, 0.05, 1) : 0;
    s.weights[static_cast<int>(KeyKind::kLetter)] = uniform(rng_, 0, 3);
    s.weights[static_cast<int>(KeyKind::kPrintable)] = uniform(rng_, 0, 1);
    s.weights[static_cast<int>(KeyKind::kControl)] = uniform(rng_, 0, 0.5);
    s.weights[static_cast<int>(KeyKind::kExtended)] = uniform(rng_, 0, 2);
    s.weights[static_cast<int>(KeyKind::kModifier)] = uniform(rng_, 0, 0.5);
    s.busy = chance(rng_, 0.5);
    s.busyMeanSeconds = uniform(rng_, 0.2, 3);
    s.burstChance = chance(rng_, 0.5) ? uniform(rng_, 0, 0.08) : 0;
    s.timedChance = uniform(rng_, 0, 0.5);
    kinds_ = std::discrete_distribution<int>(s.weights.begin(), s.weights.end());
    if (computer) makeSeats();
}

void SoakGame::makeSeats() {
    result_.computer = true;
    constexpr ComputerPlays kPlays[] = {ComputerPlays::kPlayer1, ComputerPlays::kPlayer2,
                                                  ComputerPlays::kBoth};
    option_.plays = kPlays[std::uniform_int_distribution<int>(0, 2)(rng_)];
    // What the seats do with the keys does not depend on how the computer
    // decides, and its thinking takes no virtual time: the searching levels
    // only slow the soak (the strong one some forty times what the rest of a
    // game takes, under the sanitizers minutes), so the normal level plays
    // now and then and the strong one not at all.
    option_.level = chance(rng_, 0.15) ? ComputerLevel::kNormal : ComputerLevel::kEasy;
    option_.pause = chance(rng_, 0.2) ? 0 : uniform(rng_, 0.05, 1.5);
    const auto seat = [this](int player) -> std::unique_ptr<Seat> {
        if (!option_.playsFor(player)) return std::make_unique<PersonSeat>();
        return std::make_unique<computer::ComputerSeat>(
            std::make_unique<WatchedStrategy>(computer::makeComputer(option_.level), computerChose_), option_.pause);
    };
    seats_.emplace(seat(1), seat(2));
    seats_->attach(console_.keyboard());
}

void SoakGame::beforeChoice(const GameState& visible) {
    seats_->choiceBegins(visible);
    computersTurn_ = option_.playsFor(visible.currentPlayer);
    if (!computersTurn_) return;
    computersView_ = visible;
    computerChose_.reset();
    ++result_.computerTurns;
    if (chance(rng_, 0.5)) floodComputersTurn();
}

void SoakGame::floodComputersTurn() {
    // The person's keys in the computer's turn, as a hostile tester gives
    // them: ESC hammered or held (X repeats a held key after half a second,
    // 25 to 40 times a second; the page's Stop button sends ESC alike), any
    // key held, or random keys among ESC.
    ++result_.floods;
    const PitCycles start = inner_.now() + secondsToCycles(uniform(rng_, 0, 1.5));
    const std::string esc(1, kEsc);
    switch (std::uniform_int_distribution<int>(0, 3)(rng_)) {
        case 0: {  // hammered ESC
            const int presses = std::uniform_int_distribution<int>(1, 60)(rng_);
            const double gap = uniform(rng_, 0.005, 0.3);
            for (int i = 0; i < presses; ++i) pressAt(start + secondsToCycles(i * gap), esc, false);
            break;
        }
        case 1:
        case 2: {  // a held key: ESC, or another one
            std::string key = std::uniform_int_distribution<int>(0, 1)(rng_) == 1 ? esc : drawKey();
            const bool modifier = key.empty();
            const double repeat = 1.0 / uniform(rng_, 25, 40);
            const double held = uniform(rng_, 0.1, 3);
            pressAt(start, key, modifier);
            if (modifier) break;  // Shift, Ctrl or Alt held give no more keys
            for (double t = 0.5; t < held; t += repeat) pressAt(start + secondsToCycles(t), key, false);
            break;
        }
        default: {  // random keys among ESC
            const int presses = std::uniform_int_distribution<int>(1, 40)(rng_);
            const double gap = uniform(rng_, 0.005, 0.3);
            for (int i = 0; i < presses; ++i) {
                std::string key = chance(rng_, 0.4) ? esc : drawKey();
                const bool modifier = key.empty();
                pressAt(start + secondsToCycles(i * gap), std::move(key), modifier);
            }
            break;
        }
    }
}

void SoakGame::checkComputersMove(const GameState& after) {
    // Whatever the person pressed meanwhile, short of stopping the game, the
    // computer's choice is what was moved.
    if (!computerChose_) fail("the computer's move was made without its choice");
    const bool swapped = *computerChose_ && computersView_.firstDie != computersView_.secondDie;
    const int square = swapped ? computersView_.secondDie : computersView_.firstDie;
    const int line = swapped ? computersView_.firstDie : computersView_.secondDie;
    if (after.squareDie != square || after.lineDie != line) {
        fail("the computer chose square " + std::to_string(square) + " and line " + std::to_string(line) +
             ", the game moved square " + std::to_string(after.squareDie) + " and line " +
             std::to_string(after.lineDie));
    }
}

std::string SoakGame::drawKey() {
    const int mover = state_.currentPlayer == 2 ? 2 : 1;
    switch (static_cast<KeyKind>(kinds_(rng_))) {
        case KeyKind::kMoverConfirm: return mover == 1 ? "\r" : "\t";
        case KeyKind::kOtherConfirm: return mover == 1 ? "\t" : "\r";
        case KeyKind::kEscape: return std::string(1, kEsc);
        case KeyKind::kSpace: return " ";
        case KeyKind::kLetter: {
            const int letter = std::uniform_int_distribution<int>(0, 51)(rng_);
            return std::string(1, static_cast<char>(letter < 26 ? 'a' + letter : 'A' + letter - 26));
        }
        case KeyKind::kPrintable: {
            // Digits, signs and the upper half of code page 437; never SPACE.
            const int c = std::uniform_int_distribution<int>(33, 254)(rng_);
            return std::string(1, static_cast<char>(c == 127 ? 8 : c));
        }
        case KeyKind::kControl: {
            // Control characters other than TAB, RETURN and ESC.
            static constexpr char kControls[] = {1, 2, 3, 4, 8, 10, 12, 17, 26, 28, 31, 127};
            return std::string(1, kControls[std::uniform_int_distribution<int>(0, 11)(rng_)]);
        }
        case KeyKind::kExtended: {
            // Arrows, F-keys, Home, End, ... but also scan codes that look like
            // ESC, TAB, RETURN or SPACE in their second character.
            static constexpr int kScans[] = {0x48, 0x50, 0x4B, 0x4D, 0x3B, 0x44, 0x47, 0x4F, 0x49, 0x51,
                                             0x52, 0x53, 0x85, 0x86, 0x01, 0x0F, 0x1C, 0x39, 0x1B, 0x0D, 0x09, 0x20};
            return extendedKey(kScans[std::uniform_int_distribution<int>(0, 21)(rng_)]);
        }
        case KeyKind::kModifier: return {};
    }
    return {};
}

void SoakGame::pressNow(int count) {
    const PitCycles now = inner_.now();
    for (int i = 0; i < count; ++i) {
        std::string key = drawKey();
        const bool modifier = key.empty();
        pressAt(now, std::move(key), modifier);
    }
}

void SoakGame::pressAt(PitCycles time, std::string key, bool modifier) {
    time = std::max(time, inner_.now() + 1);
    recorder_.notePress(time, key, modifier);
    if (modifier) {
        inner_.pressModifierAt(time);
    } else {
        inner_.pressAt(time, key);
    }
}

void SoakGame::onIdle() {
    lastIdle_ = inner_.now();
    if (++idleRounds_ > kIdleLimit) fail("the program takes no key: idle without end");
    // In the computer's turn the game waits either for the computer's next
    // key, which is due at a time, or on the stop question's blinking: never
    // for a key the person has to give.
    if (computersTurn_) fail("the computer does not go on: its turn waits for the person's key");
    const PitCycles now = inner_.now();
    if (state_.movesLeft < 1 && !result_.stopped) {
        // The final screen: any key, or a modifier alone, after a moment.
        std::string key = chance(rng_, 0.3) ? std::string{} : drawKey();
        const bool modifier = key.empty();
        pressAt(now + secondsToCycles(uniform(rng_, 0, 2)), std::move(key), modifier);
        return;
    }
    if (chance(rng_, style_.burstChance)) {
        ++result_.bursts;
        pressNow(std::uniform_int_distribution<int>(16, 40)(rng_));
    } else if (chance(rng_, style_.timedChance)) {
        // Keys at random moments ahead: they fall into rolls, cues and blinks.
        const int n = std::uniform_int_distribution<int>(1, 4)(rng_);
        for (int i = 0; i < n; ++i) {
            std::string key = drawKey();
            const bool modifier = key.empty();
            pressAt(now + secondsToCycles(uniform(rng_, 0, 2.5)), std::move(key), modifier);
        }
    } else {
        std::string key = drawKey();
        const bool modifier = key.empty();
        pressAt(now + secondsToCycles(uniform(rng_, 0, 0.3)), std::move(key), modifier);
    }
}

void SoakGame::onQuietWait() {
    const PitCycles now = inner_.now();
    if (now > kVirtualTimeLimit) fail("the game does not end: six hours of virtual time");
    if (style_.busy) {
        std::exponential_distribution<double> gap(1.0 / style_.busyMeanSeconds);
        std::string key = drawKey();
        const bool modifier = key.empty();
        pressAt(now + secondsToCycles(gap(rng_)), std::move(key), modifier);
    } else if (now - lastActivity() > secondsToCycles(3)) {
        // Rules pages and the stop question wait on the clock for a key:
        // someone presses one after a while.
        std::string key = drawKey();
        pressAt(now + secondsToCycles(uniform(rng_, 0, 1)), key.empty() ? "x" : key, false);
    }
}

// The console number format: sign place, digits, one space.
std::string consoleNumber(int value) {
    return (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " ";
}

std::vector<int> soundingFrequencies(const std::vector<TonePart>& parts) {
    std::vector<int> out;
    for (const TonePart& p : parts) {
        if (p.frequency != 0) out.push_back(p.frequency);
    }
    return out;
}

std::string describe(const CellPosition& c) {
    std::ostringstream out;
    out << "(" << c.square << ", " << c.row << ", " << c.column << ")";
    return out.str();
}

}  // namespace

int followChoice(const std::vector<std::string>& keys, std::size_t& position, char confirmKey) {
    int toggles = 0;
    for (;;) {
        if (position >= keys.size()) return -2;
        // The choice reads one character: a key without one gives its 0.
        std::string key = keys[position++].substr(0, 1);
        if (key[0] == kEsc) {
            // The stop question polls the whole key; SPACE stops, any other
            // answer goes back to the choice as its key.
            if (position >= keys.size()) return -2;
            key = keys[position++];
            if (key == " ") return -1;
        }
        if (key.size() == 1 && key[0] == confirmKey) return toggles;
        ++toggles;
    }
}

WalkOutcome expectedWalk(const GameState& before, int player, int square, int line) {
    const auto cellAt = [&](int step) {
        // Player 1 walks his column upwards from the bottom row, player 2
        // his row rightwards from the left column.
        return player == 1 ? CellPosition{square, 6 - step, line} : CellPosition{square, line, 1 + step};
    };
    WalkOutcome out;
    out.stopCell = cellAt(0);
    if (before.lineStatus(player, square, line) == kBlockedLine) {
        out.save = true;
        return out;
    }
    const CellPosition balanceCell = savingsCellOf(player, square, line);
    const int balance = before.board(balanceCell.square, balanceCell.row, balanceCell.column);
    int blocked = 0;
    for (int step = 0; step < kLineCells; ++step) {
        const CellPosition c = cellAt(step);
        out.stopCell = c;
        const int value = before.board(c.square, c.row, c.column);
        if (value == kFree) {
            out.landed = c;
            return out;
        }
        if (value != kOccupied && ++blocked > balance) {
            out.save = true;
            return out;
        }
    }
    // A line without a free cell whose status is not 60: the walk would
    // leave the line. The invariants rule this out; report it as a save at
    // an impossible cell so the move check fails loudly.
    out.save = true;
    out.stopCell = {0, 0, 0};
    return out;
}

namespace {

void SoakGame::afterMove(const GameState& after) {
    const int mover = after.currentPlayer;
    if (after.firstDie < 1 || after.firstDie > 6 || after.secondDie < 1 || after.secondDie > 6) {
        fail("a die outside 1-6");
    }
    if (mover != 1 && mover != 2) fail("no player to move");
    if (seats_) {
        // Against the computer the game reads keys the backend did not
        // give (the computer's) and not every key it gave: the choice is
        // checked by what the computer chose.
        if (computersTurn_) checkComputersMove(after);
        computersTurn_ = false;
    } else {
        // The choice: the keys it read, as the rules take them.
        if (result_.moves == 0) position_ = consumedAtSetUp();
        std::size_t position = position_;
        const int toggles = followChoice(inner_.acceptedKeys(), position, after.confirmKey[mover]);
        if (toggles == -1) fail("ESC and SPACE were read during the choice, and the game went on");
        if (toggles == -2) fail("the move was made before its confirm key was read");
        if (position != consumed()) {
            fail("the choice read " + std::to_string(consumed()) + " keys, the rules say " +
                 std::to_string(position));
        }
        position_ = position;
        const bool swapped = toggles % 2 == 1;
        const int square = swapped ? after.secondDie : after.firstDie;
        const int line = swapped ? after.firstDie : after.secondDie;
        if (after.squareDie != square || after.lineDie != line) fail("the assignment is not the one the keys chose");
    }
    const int square = after.squareDie;
    const int line = after.lineDie;
    if ((square != after.firstDie || line != after.secondDie) && (square != after.secondDie || line != after.firstDie)) {
        fail("the assignment is not the dice rolled");
    }

    // The move: the walk on the board as it stood before.
    const WalkOutcome walk = expectedWalk(last_, mover, square, line);
    if (after.walkRow != walk.stopCell.row || after.walkColumn != walk.stopCell.column) {
        fail("the walk stopped elsewhere than at " + describe(walk.stopCell));
    }
    if (walk.save) {
        const CellPosition cell = savingsCellOf(mover, square, line);
        const int was = last_.board(cell.square, cell.row, cell.column);
        if (after.board(cell.square, cell.row, cell.column) != std::min(was + 1, int{kSavingsCap})) {
            fail("the save did not go to " + describe(cell));
        }
    } else if (last_.board(walk.landed.square, walk.landed.row, walk.landed.column) != kFree ||
               after.board(walk.landed.square, walk.landed.row, walk.landed.column) == kFree) {
        fail("the piece did not land on " + describe(walk.landed));
    }

    // Invariants and the score accounting of the move.
    const std::string fault = checker_->check(after);
    ++result_.invariantChecks;
    if (!fault.empty()) fail("move check: " + fault);
    if (after.extraTurn == 1 && after.firstDie != after.secondDie) fail("an extra turn without a double");

    ++result_.moves;
    last_ = after;
}

void SoakGame::checkEnd(int status) {
    if (status != 0) fail("exit status " + std::to_string(status));
    if (inner_.seedings().size() != 1) {
        fail("the random numbers were seeded " + std::to_string(inner_.seedings().size()) + " times");
    }
    // The queue takes a key while it holds fewer than 15, and no other
    // (against the computer the seats keep the person's keys out of its
    // choices as well).
    for (const HeadlessBackend::Arrival& arrival : inner_.arrivals()) {
        if (arrival.modifier) continue;
        if (arrival.taken && arrival.queued >= kQueuedKeys) fail("the key queue took a key beyond 15");
        if (!seats_ && !arrival.taken && arrival.queued < kQueuedKeys) fail("the key queue refused a key below 15");
    }
    if (inner_.silenceCount() != 1 || !inner_.restored()) fail("the exit did not silence and restore once");

    // The rules pages read one key each, and ESC ends them.
    const auto& keys = inner_.acceptedKeys();
    std::size_t pages = 0;
    while (pages < 6 && pages < keys.size()) {
        if (keys[pages++] == std::string(1, kEsc)) break;
    }
    if (consumedAtSetUp() != pages) {
        fail("the rules pages read " + std::to_string(consumedAtSetUp()) + " keys, the rules say " +
             std::to_string(pages));
    }

    // The end tune is the last thing played, on both ways out.
    static const std::vector<int> endTune = [] {
        HeadlessConsole reference;
        reference.console.playMusic(kGameTune);
        return soundingFrequencies(reference.backend.tones());
    }();
    const std::vector<int> played = soundingFrequencies(inner_.tones());
    if (played.size() < endTune.size() || !std::equal(endTune.begin(), endTune.end(), played.end() - endTune.size())) {
        fail("the game did not end with the end tune");
    }

    // Nothing is drawn between the last wait and the exit: this is the
    // picture the players were left with.
    const Framebuffer& screen = console_.screen();
    const std::string invariants = testing::checkInvariants(state_);
    ++result_.invariantChecks;
    if (!invariants.empty()) fail("at the end: " + invariants);
    if (state_.board.cells != last_.board.cells || state_.lineStatus.entries != last_.lineStatus.entries) fail("the board changed after the last move");
    // Every play cell as the board says, as the players see it.
    for (int s = 1; s <= kPlaySquares; ++s) {
        for (int r = 1; r <= kLineCells; ++r) {
            for (int c = 1; c <= kLineCells; ++c) {
                if (testing::cellInterior(screen, s, r, c) != state_.board(s, r, c)) {
                    fail("cell " + describe({s, r, c}) + " is not shown in the colour of its value");
                }
            }
        }
    }

    if (state_.movesLeft >= 1) {
        // Stopped: the keys after the last move end in ESC and SPACE.
        std::size_t position = result_.moves == 0 ? consumedAtSetUp() : position_;
        if (state_.movesLeft != last_.movesLeft - 1) fail("the stop came in another turn than the one after the last move");
        const int mover = state_.currentPlayer;
        if (!seats_ && (followChoice(keys, position, state_.confirmKey[mover]) != -1 || position != consumed())) {
            fail("the game ended early without ESC and SPACE in a choice");
        }
        result_.stopped = true;
        for (int row : {23, 25, 27}) {
            if (testing::textAt(screen, row, 62, 14) != std::string(14, ' ')) fail("a stopped game shows totals");
        }
        const int bonus = state_.firstDie == state_.secondDie ? 1 : 0;
        if (state_.scores(mover) != last_.scores(mover) + bonus ||
            state_.scores(otherPlayer(mover)) != last_.scores(otherPlayer(mover)) ||
            state_.scores(kBank) != last_.scores(kBank)) {
            fail("a stopped game changed the scores");
        }
        return;
    }

    // Played out: 216 moves, no key read on the final screen, totals right.
    if (result_.moves != kMoves) fail("the game ended after " + std::to_string(result_.moves) + " moves");
    if (!seats_ && consumed() != position_) fail("the final screen read a key");
    const std::string totals = checker_->checkTotals(state_);
    if (!totals.empty()) fail(totals);
    const struct {
        int row;
        const char* label;
        int score;
    } lines[] = {{27, "Tot. 2 : ", 2}, {25, "Tot. 1 : ", 1}, {23, "Bank   : ", kBank}};
    for (const auto& l : lines) {
        const std::string expected = l.label + consoleNumber(state_.scores(l.score));
        const std::string shown = testing::textAt(screen, l.row, 62, static_cast<int>(expected.size()));
        if (shown != expected) fail("the screen shows \"" + shown + "\", the totals are \"" + expected + "\"");
    }
}

GameResult SoakGame::play() {
    if (trace_ != nullptr) {
        trace_->startSecondsSinceMidnight = startTimeOfDay_;
        recorder_.start(*trace_);
    }
    try {
        int status = -1;
        try {
            // The state as set-up leaves it: the base of the first move.
            last_.currentPlayer = 2;
            last_.movesLeft = 217;
            last_.confirmKey = {0, '\r', '\t'};
            checker_.emplace(last_);
            ChoiceObserver choice;
            if (seats_) choice = [this](const GameState& visible) { beforeChoice(visible); };
            runGame(console_, state_, [this](const GameState& after) { afterMove(after); }, choice);
        } catch (const ProgramExit& exit) {
            status = exit.status;
        }
        if (status == -1) fail("runGame returned instead of ending the program");
        recorder_.noteExit(status);
        checkEnd(status);
    } catch (const SoakFault& fault) {
        result_.fault = fault.what;
    } catch (const std::exception& e) {
        result_.fault = std::string("exception: ") + e.what();
    }
    for (const HeadlessBackend::Arrival& arrival : inner_.arrivals()) {
        ++result_.keysPressed;
        if (arrival.modifier) continue;
        result_.keysDropped += !arrival.taken && arrival.queued >= kQueuedKeys ? 1 : 0;
        result_.keysDuringRolls += arrival.duringFrameWait ? 1 : 0;
        result_.keysDuringTunes += arrival.duringTune ? 1 : 0;
    }
    result_.crossedMidnight = startTimeOfDay_ + cyclesToSeconds(inner_.now()) >= kDaySeconds;
    // Count the stop questions the keys opened in the choices (the keys
    // alone tell it in a game of two people).
    if (seats_) return result_;
    std::size_t position = consumedAtSetUp();
    const auto& keys = inner_.acceptedKeys();
    while (position < consumed()) {
        if (keys[position++][0] == kEsc) {
            ++result_.stopQuestions;
            if (position < keys.size() && keys[position] != " ") ++result_.declinedStops;
            ++position;
        }
    }
    return result_;
}

}  // namespace

GameResult playGame(std::uint64_t runSeed, std::uint64_t gameNumber, GameTrace* trace) {
    // The game is large (three pictures): keep it off the stack.
    auto game = std::make_unique<SoakGame>(runSeed, gameNumber, trace);
    return game->play();
}

GameResult playComputerGame(std::uint64_t runSeed, std::uint64_t gameNumber) {
    auto game = std::make_unique<SoakGame>(runSeed, gameNumber, nullptr, true);
    return game->play();
}

Figures runSoak(std::uint64_t runSeed, long games, long computerGames, int threads, std::ostream& out) {
    Figures total;
    std::mutex lock;
    std::atomic<long> next{0};
    const long all = games + computerGames;
    const auto started = std::chrono::steady_clock::now();
    auto work = [&] {
        Figures mine;
        for (long i = next++; i < all; i = next++) {
            // The games of two people first, then those against the computer.
            const bool computer = i >= games;
            const long g = computer ? i - games : i;
            const GameResult r = computer ? playComputerGame(runSeed, static_cast<std::uint64_t>(g))
                                          : playGame(runSeed, static_cast<std::uint64_t>(g));
            ++mine.games;
            mine.computerGames += computer ? 1 : 0;
            mine.computerTurns += r.computerTurns;
            mine.floods += r.floods;
            mine.moves += r.moves;
            mine.invariantChecks += r.invariantChecks;
            (r.stopped ? mine.stopped : mine.finished) += r.fault.empty() ? 1 : 0;
            mine.stopQuestions += r.stopQuestions;
            mine.declinedStops += r.declinedStops;
            mine.keysPressed += r.keysPressed;
            mine.keysDropped += r.keysDropped;
            mine.bursts += r.bursts;
            mine.keysDuringRolls += r.keysDuringRolls;
            mine.keysDuringTunes += r.keysDuringTunes;
            mine.midnight += r.crossedMidnight ? 1 : 0;
            if (!r.fault.empty()) {
                ++mine.failures;
                const std::lock_guard<std::mutex> guard(lock);
                const char* kind = computer ? "computer game " : "game ";
                out << "soak FAILURE: seed " << runSeed << " " << kind << g << " after " << r.moves
                    << " moves: " << r.fault << "\n  replay: tools/soak --seed " << runSeed
                    << (computer ? " --computer-game " : " --game ") << g << std::endl;
            }
        }
        const std::lock_guard<std::mutex> guard(lock);
        total.games += mine.games;
        total.moves += mine.moves;
        total.invariantChecks += mine.invariantChecks;
        total.finished += mine.finished;
        total.stopped += mine.stopped;
        total.stopQuestions += mine.stopQuestions;
        total.declinedStops += mine.declinedStops;
        total.keysPressed += mine.keysPressed;
        total.keysDropped += mine.keysDropped;
        total.bursts += mine.bursts;
        total.keysDuringRolls += mine.keysDuringRolls;
        total.keysDuringTunes += mine.keysDuringTunes;
        total.midnight += mine.midnight;
        total.computerGames += mine.computerGames;
        total.computerTurns += mine.computerTurns;
        total.floods += mine.floods;
        total.failures += mine.failures;
    };
    std::vector<std::thread> pool;
    try {
        for (int t = 1; t < std::max(1, threads); ++t) pool.emplace_back(work);
    } catch (const std::system_error&) {
        // Too many threads for this machine: the started ones find no game
        // left and end, then the caller hears why.
        next = all;
        for (std::thread& t : pool) t.join();
        throw;
    }
    work();
    for (std::thread& t : pool) t.join();
    total.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return total;
}

void printFigures(const Figures& f, std::ostream& out) {
    out << std::fixed << std::setprecision(1);
    out << "soak: " << f.games << " games (" << f.finished << " played out, " << f.stopped << " stopped early, "
        << f.failures << " failed), " << f.moves << " moves, " << f.invariantChecks << " invariant checks\n"
        << "soak: " << f.keysPressed << " key presses, " << f.keysDropped << " lost to a full queue, " << f.bursts
        << " bursts, " << f.keysDuringRolls << " during rolls, " << f.keysDuringTunes << " during tunes, "
        << f.stopQuestions << " stop questions (" << f.declinedStops << " declined), " << f.midnight
        << " games across midnight\n"
        << "soak: " << f.computerGames << " of the games against the computer, " << f.computerTurns
        << " computer turns each moving its choice, " << f.floods << " of them under key floods or held keys\n"
        << "soak: " << f.seconds << " s, " << (f.seconds > 0 ? f.games / f.seconds : 0.0) << " games/s, "
        << std::setprecision(0) << (f.seconds > 0 ? f.moves / f.seconds : 0.0) << " moves/s" << std::endl;
}

std::uint64_t chooseSeed() {
    if (const char* text = std::getenv("VEXA_SOAK_SEED"); text != nullptr && *text != '\0') {
        return std::strtoull(text, nullptr, 10);
    }
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device() ^
           static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

}  // namespace vexa::soak
