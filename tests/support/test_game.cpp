// SPDX-License-Identifier: GPL-2.0-or-later
// The test game: set-up, dice for the test, a player that looks first.
#include "tests/support/test_game.h"

#include <memory>

#include "flow/dice.h"
#include "tests/support/screen_text.h"
#include "flow/show_move.h"
#include "rules/dice_roll.h"
#include "rules/move_resolution.h"

namespace vexa::testing {

// Drives a game through the program's own steps and reads the outcome back from pixels and
// recorded tones. Call start() first, since turns work on the state it sets up; then script the
// dice and install a key source with playBy or pressInTurn before anything waits for a key.
// Console, backend and state are shared by all these steps.
void TestGame::start() {
    console.setGraphicsMode();
    startGame(console, state);
}

void TestGame::drawDice(int first, int second) {
    backend.scriptRandom({unitForDie(first), unitForDie(second)});
}

void TestGame::rollNext(int first, int second) {
    // How far the rolling display moves the dice depends on how many frames
    // fit into its second from this moment on; a roll on a second console at
    // the same time of day shows it.
    HeadlessConsole probe(startSeconds);
    probe.backend.waitUntil(backend.now(), {});
    probe.backend.scriptRandom({unitForDie(1), unitForDie(1)});
    GameState scratch{};
    rollDice(probe.console, scratch);
    // The probe draws two ones, so its first die less 1 is how far the display moves a die on.
    const int advance = scratch.firstDie - 1;
    // Steps back round the die: with an advance of 2, face 1 needs a drawn 5, which moves on
    // through 6 to 1.
    const auto drawn = [advance](int face) { return (face - 1 - advance + 6) % 6 + 1; };
    drawDice(drawn(first), drawn(second));
}

void TestGame::playMove(int firstDie, int secondDie) {
    state.firstDie = static_cast<std::int16_t>(firstDie);
    state.secondDie = static_cast<std::int16_t>(secondDie);
    // The order matters: the choice works on the assigned dice, and resolveMove on the choice.
    assignDice(console, state);
    chooseAssignment(console, state);
    showMove(console, resolveMove(state));
}

void TestGame::playBy(std::function<std::string(TestGame&)> decide) {
    backend.setOnIdle([this, decide = std::move(decide)] { backend.press(decide(*this)); });
}

void TestGame::pressInTurn(std::vector<std::string> keys) {
    // Shared, so that copies of the callback keep one common position in the list.
    auto left = std::make_shared<std::vector<std::string>>(std::move(keys));
    auto next = std::make_shared<std::size_t>(0);
    backend.setOnIdle([this, left, next] {
        if (*next < left->size()) backend.press((*left)[(*next)++]);
    });
}

std::pair<int, int> TestGame::shownDice() const {
    const std::string line = textAt(screen(), 26, 26, 7);
    // The dice are the first and seventh characters read. An unreadable cell ('?') gives 15, which
    // is no die face.
    return {line[0] - '0', line[6] - '0'};
}

std::vector<int> frequenciesOf(const std::vector<TonePart>& parts) {
    std::vector<int> frequencies;
    for (const TonePart& part : parts) {
        if (part.frequency != 0) frequencies.push_back(part.frequency);
    }
    return frequencies;
}

std::vector<int> tuneFrequencies(const std::vector<std::string>& music) {
    // A fresh console, so that its record holds nothing but this music.
    HeadlessConsole reference;
    for (const std::string& tune : music) reference.console.playMusic(tune);
    return frequenciesOf(reference.backend.tones());
}

GameState choiceOf(int mover) {
    GameState state{};
    setUpGame(state);
    state.currentPlayer = static_cast<std::int16_t>(mover);
    return state;
}

std::vector<std::string> drain(Keyboard& keyboard) {
    std::vector<std::string> keys;
    // An empty key means that the queue is empty and ends the loop.
    for (std::string key = keyboard.take(); !key.empty(); key = keyboard.take()) keys.push_back(key);
    return keys;
}

}  // namespace vexa::testing
