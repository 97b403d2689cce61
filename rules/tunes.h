// SPDX-License-Identifier: GPL-2.0-or-later
// The two music strings the game plays at more than one moment. The cues of
// single events stand beside their rule (kSaveCuePlayer1, kRowBlockedCue, ...).
#pragma once

namespace vexa {

// The game's tune: up the scale and down, below the octave and up again. It
// opens the first rules page and ends every game, played out or stopped.
inline constexpr const char* kGameTune = "l21o3cdefgfedc<bagfgab>c";

// One high D before a wait for a key: at the end of each rules page and when
// the stop question opens.
inline constexpr const char* kPromptCue = "o4l12d";

}  // namespace vexa
