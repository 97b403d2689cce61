// SPDX-License-Identifier: GPL-2.0-or-later
// A test program on the desktop backend: shows a known picture, prints each
// key it reads (hex, on the screen and on stdout), can play a known tune, and
// offers the steady states that the desktop measurements look at.
//
//   vexa_sdl_probe MODE [desktop options]
//
//   vexa_sdl_probe show     picture, then keys
//   vexa_sdl_probe tune     picture, the tune ("tune MS": how long it held), then keys
//   vexa_sdl_probe tunefirst  the same with the tune before the picture is shown
//                           ("ready" after the tune)
//   vexa_sdl_probe timed    the long tune before the picture is shown, then
//                           ("ready") 2.5 s of silence and the later tune,
//                           then keys; before each tune "tune at NS", the
//                           monotonic clock in nanoseconds
//   vexa_sdl_probe wait     picture, then wait for one key and end
//   vexa_sdl_probe anykey   picture, then wait for any key ("any key") and
//                           print the keys queued by then
//   vexa_sdl_probe blink    a prompt blinking every 0.5 s, until a key
//   vexa_sdl_probe changes  two digits changing at every display refresh, until a key
//   vexa_sdl_probe corners  the top left and bottom right cells changing at
//                           every display refresh, until a key
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/console.h"
#include "app/desktop.h"
#include "platform/sdl/tests/probe_picture.h"

namespace {

std::string gMode = "show";

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// "key" and the key's bytes in hex.
std::string keyLine(const std::string& key) {
    std::string line = "key";
    for (unsigned char c : key) {
        char byte[4];
        std::snprintf(byte, sizeof byte, " %02x", c);
        line += byte;
    }
    return line;
}

void echoKeys(vexa::Console& console) {
    int row = 16;
    for (;;) {
        const std::string key = console.pollKey();
        if (key.empty()) {
            // Keys enter the queue only while the console waits, so none is missed here.
            console.waitAnyKey();
            continue;
        }
        const std::string hex = keyLine(key);
        say(hex.c_str());
        console.setColour(15);
        console.locate(row, 3);
        console.printText(hex, false);
        row = row == 27 ? 16 : row + 1;
    }
}

// Plays the probe's tune and says how long it held.
void playTune(vexa::Console& console) {
    const auto before = std::chrono::steady_clock::now();
    console.playMusic(vexa::probe::kTune);
    const auto held = std::chrono::steady_clock::now() - before;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(held).count();
    if (gMode == "tunefirst") say("ready");
    say(("tune " + std::to_string(ms)).c_str());
}

// Plays `music` and says when, on the clock the backend's time runs on.
void playAt(vexa::Console& console, const char* music) {
    const auto at = std::chrono::steady_clock::now().time_since_epoch();
    say(("tune at " + std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(at).count())).c_str());
    console.playMusic(music);
}

void probe(vexa::Console& console) {
    console.setGraphicsMode();
    vexa::probe::drawPicture(console);
    if (gMode == "timed") {
        // As the game's first page: the tune is the first wait.
        playAt(console, vexa::probe::kLongTune);
        console.waitFrame();
        say("ready");
        // Long enough for the sound device to fall asleep.
        console.waitSeconds(2.5);
        playAt(console, vexa::probe::kLaterTune);
        echoKeys(console);
    }
    if (gMode == "tunefirst") {
        // As the game's first page: the tune is the first wait.
        playTune(console);
        echoKeys(console);
    }
    console.waitFrame();  // shown now
    say("ready");
    if (gMode == "show") echoKeys(console);
    if (gMode == "tune") {
        playTune(console);
        echoKeys(console);
    }
    if (gMode == "wait") {
        console.readKey();
    } else if (gMode == "anykey") {
        console.waitAnyKey();
        say("any key");
        for (std::string key = console.pollKey(); !key.empty(); key = console.pollKey()) {
            say(keyLine(key).c_str());
        }
    } else if (gMode == "blink") {
        bool bright = true;
        while (console.pollKey().empty()) {
            console.setColour(bright ? 11 : 3);
            console.locate(28, 20);
            console.printText("-> Druk een toets...", false);
            bright = !bright;
            console.waitSeconds(0.5);
        }
    } else if (gMode == "corners") {
        // Two small changes as far apart as the screen allows.
        int count = 0;
        while (console.pollKey().empty()) {
            console.setColour(10 + count % 6);
            console.locate(1, 1);
            console.printText(std::string(1, static_cast<char>('a' + count % 26)), false);
            console.locate(30, 80);
            console.printText(std::string(1, static_cast<char>('A' + count % 26)), false);
            ++count;
            console.waitFrame();
        }
    } else if (gMode == "changes") {
        // Like rolling dice: a small area new at every refresh.
        int count = 0;
        while (console.pollKey().empty()) {
            console.setColour(14);
            console.locate(24, 40);
            console.printNumber(count % 6 + 1, false);
            console.printNumber((count / 6) % 6 + 1, false);
            ++count;
            console.waitFrame();
        }
    }
    console.exitProgram();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) gMode = argv[1];
    // The probe's own word is not a desktop option; what follows it is.
    std::vector<char*> desktopArgs{argv[0]};
    for (int i = 2; i < argc; ++i) desktopArgs.push_back(argv[i]);
    desktopArgs.push_back(nullptr);
    // Started as the program starts, the window as its options ask.
    const vexa::CommandLine line = vexa::parseCommandLine(static_cast<int>(desktopArgs.size()) - 1, desktopArgs.data());
    if (line.mode != vexa::LaunchMode::kPlay) return vexa::app::answerCommandLine(line);
    return vexa::app::runInWindow(vexa::app::windowFor(line), [](vexa::Backend& backend) {
        // Its 300 KB picture on the heap, as the program's.
        const auto console = std::make_unique<vexa::Console>(backend);
        probe(*console);
    });
}
