// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop side of the far-away browser test: vexa with the arguments
// given, in an Xvfb of its own, driven by lines on stdin, answering on stdout:
//   look               -> "picture <base64url of the 640 x 480 colour numbers>"
//                         read back from the X screen, or "error <why>"
//   press KEY...       -> "pressed" (xdotool's key names)
//   stderr             -> "stderr <base64url of what vexa wrote there>"
//   line               -> "line <vexa's next line on stdout>", or "error"
// It prints "ready" once vexa's window is there and the focus is on it.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "online/secret.h"
#include "tests/e2e/vexa_session.h"

int main(int argc, char** argv) {
    using namespace vexa;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // The picture at scale 1: one screenshot is the picture.
    e2e::VexaSession session(640, 480);
    const std::string title = std::string("VEXA - ") + (arguments.empty() || arguments[0].starts_with("--join")
                                                           ? "speler 1: op afstand, speler 2: jij"
                                                           : "speler 1: jij, speler 2: op afstand");
    // VEXA_PLAYER_STATE: the state folder, kept across runs (a restart).
    std::vector<std::string> environment{"SDL_AUDIODRIVER=dummy"};
    if (const char* state = std::getenv("VEXA_PLAYER_STATE")) environment.push_back(std::string("XDG_STATE_HOME=") + state);
    if (!session.start(environment, {}, arguments, title)) {
        std::cout << "error " << session.failure() << std::endl;
        return 1;
    }
    std::cout << "ready" << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "look") {
            const e2e::Picture picture = session.look();
            if (picture.empty()) {
                std::cout << "error " << session.lookError() << std::endl;
                continue;
            }
            std::vector<std::uint8_t> colours(e2e::Picture::kWidth * e2e::Picture::kHeight);
            for (int y = 0; y < e2e::Picture::kHeight; ++y)
                for (int x = 0; x < e2e::Picture::kWidth; ++x)
                    colours[static_cast<std::size_t>(y) * e2e::Picture::kWidth + x] = static_cast<std::uint8_t>(picture.at(x, y));
            std::cout << "picture " << online::toBase64Url(colours) << std::endl;
        } else if (command == "press") {
            std::vector<std::string> keys;
            for (std::string key; words >> key;) keys.push_back(key);
            std::cout << (session.press(keys) ? "pressed" : "error xdotool") << std::endl;
        } else if (command == "stderr") {
            const std::string written = session.program().errorOutput();
            std::cout << "stderr " << online::toBase64Url(std::vector<std::uint8_t>(written.begin(), written.end())) << std::endl;
        } else if (command == "line") {
            // The program's lines come once it has reached the broker.
            const std::optional<std::string> printed = session.program().readLine(xtest::kStartBound);
            std::cout << (printed ? "line " + *printed : std::string("error no line")) << std::endl;
        } else if (command == "quit") {
            break;
        }
    }
    return 0;
}
