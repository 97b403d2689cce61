// SPDX-License-Identifier: GPL-2.0-or-later
// The program's own lines on stderr, which reach it even while the sound
// libraries' chatter is sent to /dev/null from the sound thread.
#pragma once

#include <string_view>

namespace vexa {

// `line` and a newline on stderr in one write: the stderr the program was
// given, also while it is sent away.
void writeErrorLine(std::string_view line);

// From now on what else writes to stderr (a library's complaints) goes to
// /dev/null; writeErrorLine still reaches the real one. Once at a time: a
// second call while it is away does nothing.
void sendStderrAway();

// Gives stderr back; does nothing where it is not away.
void bringStderrBack();

}  // namespace vexa
