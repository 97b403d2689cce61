// SPDX-License-Identifier: GPL-2.0-or-later
#include "online/far_host.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "flow/program.h"
#include "online/picture_runs.h"
#include "online/remote_seat.h"
#include "platform/console.h"
#include "platform/sdl/stderr_lines.h"
#include "seats/seats.h"

namespace vexa::online {

namespace {

// Runs player 1's side of a game whose second player sits elsewhere. hostFarGame puts a FarHost
// over the real window, waits for the guest's hello and then lets the game draw, sound and wait
// through that FarHost. Pictures and tones go to the window here first and then, once guest_ is
// set, over channel_ to the other side. The broker's messages are taken in waitForGuest and
// waitUntil, so the guest's keys reach the keyboard while the game is waiting. The first accepted
// hello fixes guest_ for the rest of the run; later hellos can only renew its nonce.
constexpr int kLinesColour = 11;
// What it waits for, in place of who plays whom.
constexpr int kSaidColour = 14;
constexpr int kFarPlayer = 2;

// The cut to kColumns comes first, so the subtraction cannot go below zero. Columns count from 1:
// on a screen of 80, a text of 20 starts at (80 - 20) / 2 + 1 = 31.
void printCentred(Framebuffer& screen, int row, const std::string& text) {
    const std::string shown = text.substr(0, Framebuffer::kColumns);
    screen.locate(row, static_cast<int>(Framebuffer::kColumns - shown.size()) / 2 + 1);
    screen.printText(shown, false);
}

// Looks at the first 8 bytes only, so a hello's body (id, then nonce) can be passed whole. Fewer
// than 8 bytes is no match.
bool same(const std::array<std::uint8_t, 8>& id, std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 8 && std::equal(id.begin(), id.end(), bytes.begin());
}

}  // namespace

int InviteLines::top() { return kSharedHeight; }

void InviteLines::draw(Framebuffer& shown) const {
    shown.setColour(said_.empty() ? kLinesColour : kSaidColour);
    printCentred(shown, 29, said_.empty() ? players_ : said_);
    shown.setColour(kLinesColour);
    printCentred(shown, 30, link_);
}

FarHost::FarHost(Backend& window, Broker& broker, const GameSeal& seal, InviteLines lines)
    : window_(window), broker_(broker), channel_(broker, seal, 'h'), lines_(std::move(lines)) {}

// Two users of one keyboard: the window for the keys pressed here, keyboard_ for those fromGuest
// presses as player 2.
void FarHost::attach(Keyboard& keyboard) {
    keyboard_ = &keyboard;
    window_.attach(keyboard);
}

void FarHost::waitForGuest(const std::string& words) {
    shown_->copyArea(*black_, {0, 0, Framebuffer::kWidth, Framebuffer::kHeight});
    shown_->setColour(7);
    printCentred(*shown_, 14, words);
    lines_.draw(*shown_);
    window_.present(*shown_);
    shown_->clearChanged();
    // With game_ null, the hello that ends this wait is answered with the black picture, and the
    // game's first present replaces the waiting screen whole.
    game_ = nullptr;
    // Not every message is a hello that is accepted, so it sleeps again until fromGuest has set
    // guest_.
    while (!guest_) {
        window_.waitUntil(kForever, [this] { return broker_.hasIncoming(); });
        takeMessages();
    }
}

void FarHost::showLines() {
    // Wipes the old text, since draw expects black rows beneath it.
    shown_->copyArea(game_ != nullptr ? *game_ : *black_, {0, InviteLines::top(), Framebuffer::kWidth, Framebuffer::kHeight});
    lines_.draw(*shown_);
    window_.present(*shown_);
    shown_->clearChanged();
}

void FarHost::finished(int status) {
    // One byte crosses, so only the low 8 bits survive: 256 arrives as 0, and -1 as 255.
    if (guest_) channel_.send('q', Bytes{static_cast<std::uint8_t>(status & 255)});
}

void FarHost::present(const Framebuffer& screen) {
    // The game's first picture replaces the waiting screen whole; then only
    // what it changed, and the bottom rows again where that reached them.
    const bool first = game_ == nullptr;
    game_ = &screen;
    bool reached = first;
    if (first) shown_->copyArea(screen, {0, 0, Framebuffer::kWidth, Framebuffer::kHeight});
    for (const PixelRect& area : screen.changedAreas()) {
        shown_->copyArea(screen, area);
        // y1 lies just past the area, so an area ending exactly at top() leaves the bottom rows
        // alone. One that goes further has just been copied over the lines, which are then drawn
        // again.
        reached = reached || area.y1 > InviteLines::top();
    }
    if (reached) lines_.draw(*shown_);
    window_.present(*shown_);
    shown_->clearChanged();
    if (!guest_) return;
    for (PixelRect area : screen.changedAreas()) {
        // The part in the bottom rows is cut off. With cells 16 pixels high the limit is 448: an
        // area from 440 to 464 goes out as 440 to 448, and one from 450 to 464 becomes empty and
        // is not sent.
        area.y1 = std::min(area.y1, kSharedHeight);
        if (!area.empty()) sendPicture(screen, area, 'p');
    }
}

// `before` goes in front of the encoded area: the 16 bytes of the hello for a 'w', nothing for a
// 'p'.
void FarHost::sendPicture(const Framebuffer& screen, PixelRect area, char kind, const Bytes& before) {
    Bytes body = before;
    const Bytes picture = encodeArea(screen, area);
    body.insert(body.end(), picture.begin(), picture.end());
    channel_.send(kind, body);
}

void FarHost::welcome(const Bytes& hello) {
    // The whole picture as it stands: black before the game's first.
    sendPicture(game_ != nullptr ? *game_ : *black_, {0, 0, Framebuffer::kWidth, kSharedHeight}, 'w', hello);
}

// Start times cross as seconds from now, because the two machines share no clock: a part due half
// a second ahead is sent as 0.5. `now` is read once for all messages, so parts split over several
// of them keep their distance to each other.
void FarHost::playTones(std::span<const TonePart> parts) {
    window_.playTones(parts);
    if (!guest_) return;
    const PitCycles now = window_.now();
    for (std::size_t from = 0; from < parts.size(); from += kMostTones) {
        Bytes body;
        for (const TonePart& part : parts.subspan(from, std::min(kMostTones, parts.size() - from))) {
            for (const double value : {static_cast<double>(part.start - now) / kPitHz,
                                       static_cast<double>(part.length) / kPitHz, static_cast<double>(part.frequency)}) {
                putDouble(body, value);
            }
        }
        channel_.send('m', body);
    }
}

void FarHost::silence() {
    window_.silence();
    if (guest_) channel_.send('s', {});
}

// Messages are taken before either way out, so a key that has arrived is in the keyboard when
// wakeWhen looks, and even a deadline already past lets the network be served once.
void FarHost::waitUntil(PitCycles deadline, const std::function<bool()>& wakeWhen) {
    for (;;) {
        takeMessages();
        if (guest_ && window_.now() >= nextAlive_) {
            channel_.send('a', {});
            // Counted from now and not from the missed moment, so a long gap between two waits is
            // followed by one sign of life instead of a row of them.
            nextAlive_ = window_.now() + kAliveEvery;
        }
        checkGuest();
        if (wakeWhen && wakeWhen()) return;
        if (window_.now() >= deadline) return;
        PitCycles until = deadline;
        if (guest_) until = std::min(until, nextAlive_);
        // Wakes when the guest's silence becomes too long. The + 1 is needed because checkGuest
        // asks for more than kGoneAfter: waking exactly on it would change nothing and the loop
        // would spin. Once he counts as gone this moment is past, so it no longer shortens the
        // sleep.
        if (guest_ && !guestGone_) until = std::min(until, lastHeard_ + kGoneAfter + 1);
        window_.waitUntil(until, [this, &wakeWhen] { return broker_.hasIncoming() || (wakeWhen && wakeWhen()); });
    }
}

void FarHost::checkGuest() {
    if (!guest_) return;
    const bool gone = connectionGone_ || window_.now() - lastHeard_ > kGoneAfter;
    const std::string words = gone ? waitingFor(kFarPlayer, connectionGone_) : std::string();
    // Set before the early return below, as waitUntil needs it even when the words stay the same.
    guestGone_ = gone;
    // Runs on every round of waitUntil; the rows are drawn only when the words change, which
    // includes their going away once he is heard again.
    if (words == lines_.said()) return;
    lines_.say(words);
    showLines();
}

void FarHost::takeMessages() {
    for (const Incoming& incoming : broker_.takeIncoming()) {
        if (incoming.disconnected) {
            connectionGone_ = true;
        } else if (incoming.reconnected) {
            connectionGone_ = false;
            // Pictures sent as the connection went were lost, and with them
            // maybe keys on their way here: the whole picture again, with
            // which the far side sends its last keys again.
            if (guest_) {
                // Rebuilt in the order of a real hello, id and then nonce, so the same window of
                // the guest stays the one whose keys count.
                Bytes hello(guest_->begin(), guest_->end());
                hello.insert(hello.end(), guestNonce_.begin(), guestNonce_.end());
                welcome(hello);
            }
        } else {
            fromGuest(incoming.data);
        }
    }
}

void FarHost::fromGuest(const Bytes& data) {
    const std::optional<Opened> message = channel_.open(data, "hka");
    if (!message) return;
    const Bytes& body = message->body;
    if (message->kind == 'a') {
        // From a guest who played before this program's restart: his hello follows.
        if (!guest_) return;
        // The body is the bare id, without a nonce, so a sign of life from any of this guest's
        // windows keeps him present.
        if (body.size() != 8 || !same(*guest_, body)) return channel_.drop("nog hier van wie niet meespeelt");
        channel_.took(message->sequence);
        lastHeard_ = window_.now();
        return;
    }
    if (message->kind == 'h') {
        if (body.size() != 16) return channel_.drop("hallo van " + std::to_string(body.size()) + " bytes");
        // The seat is taken: a hello with another id gets an 'x' carrying that id, and the game
        // goes on untouched. The guest's own id may come again, with a new nonce after he
        // restarts.
        if (guest_ && !same(*guest_, body)) {
            channel_.send('x', Bytes(body.begin(), body.begin() + 8));
            writeErrorLine(std::string{translated("terminal: messages", "vexa op afstand: een derde wilde meespelen: geweigerd")});
            return;
        }
        const PitCycles now = window_.now();
        // One token comes back each second, up to kHelloBurst. With 2 left and 1.5 seconds gone by
        // there are 3.5, and 2.5 after this hello.
        helloTokens_ = std::min(kHelloBurst, helloTokens_ + static_cast<double>(now - helloTokensAt_) / kPitHz);
        helloTokensAt_ = now;
        if (helloTokens_ < 1) return channel_.drop("te veel hallo's");
        helloTokens_ -= 1;
        channel_.took(message->sequence);
        // The newest window of the guest plays; an older one's keys no longer count.
        guestNonce_.assign(body.begin() + 8, body.end());
        std::array<std::uint8_t, 8> who;
        std::copy_n(body.begin(), 8, who.begin());
        guest_ = who;
        lastHeard_ = now;
        welcome(body);
        return;
    }
    // A key: player 2's, from the guest's window welcomed last, 1 or 2 bytes.
    if (!guest_ || body.size() < 18 || body.size() > 19) return channel_.drop("toets van " + std::to_string(body.size()) + " bytes");
    if (body[0] != kFarPlayer) return channel_.drop("toets van speler " + std::to_string(body[0]));
    if (!same(*guest_, std::span(body).subspan(1))) return channel_.drop("toets van wie niet meespeelt");
    if (!std::equal(guestNonce_.begin(), guestNonce_.end(), body.begin() + 9)) return channel_.drop("toets uit een ander venster");
    const std::string key(body.begin() + 17, body.end());
    // A key of two bytes has to begin with 0: 0 and 72 pass, 72 and 72 do not.
    if (key.size() == 2 && key[0] != 0) return channel_.drop("toets die geen toets is");
    // Before the limit below: a key over the limit is not pressed, yet its number is used up and
    // it still shows that the guest is there.
    channel_.tookKey(message->sequence);
    const PitCycles now = window_.now();
    lastHeard_ = now;
    // A quarter of a second gives back 5 keys, and the store never holds more than kKeyBurst.
    keyTokens_ = std::min(kKeyBurst, keyTokens_ + static_cast<double>(now - keyTokensAt_) / kPitHz * kKeysPerSecond);
    keyTokensAt_ = now;
    if (keyTokens_ < 1) return channel_.drop("te veel toetsen");
    keyTokens_ -= 1;
    // Null until attach; a key that comes earlier is counted but pressed nowhere.
    if (keyboard_ != nullptr) keyboard_->press(key, kFarPlayer);
}

void hostFarGame(Backend& window, Broker& broker, const GameSeal& seal, InviteLines lines, bool again, const FarGame& play) {
    const auto host = std::make_unique<FarHost>(window, broker, seal, std::move(lines));
    // The page's words for a game carried on with the same friend.
    if (again) host->lines().say(pageWordsOnScreen("Je medespeler komt terug met de link die je stuurde:"));
    host->waitForGuest(pageWordsOnScreen(again ? "Wachten tot je medespeler terug is \u2026" : "Wachten tot je medespeler er is \u2026"));
    // Only the words are cleared here; the game's first picture draws the rows anew.
    host->lines().say("");
    Seats seats(std::make_unique<PersonSeat>(), std::make_unique<RemoteSeat>());
    const auto console = std::make_unique<Console>(*host);
    seats.attach(console->keyboard());
    try {
        play(*console, [&seats](const GameState& visible) { seats.choiceBegins(visible); });
    } catch (const ProgramExit& exit) {
        // The game's end, or a confirmed stop; a closed window (or a signal)
        // leaves the friend waiting for a restart, which carries it on.
        if (exit.byGame) host->finished(exit.status);
        // Thrown on in both cases, so the caller sees the same exit; the other side had to be told
        // first, while host still exists.
        throw;
    }
}

}  // namespace vexa::online
