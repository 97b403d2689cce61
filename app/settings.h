// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop's settings kept between starts, in $XDG_CONFIG_HOME/vexa/settings:
// whether blocked cells are crossed (--colour-blind). The file is lines of
// "name=value"; blank lines and lines that begin with '#' are left alone.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vexa::app {

struct Settings {
    bool colourBlind = false;

    bool operator==(const Settings&) const = default;
};

// $XDG_CONFIG_HOME/vexa, or $HOME/.config/vexa (a relative XDG_CONFIG_HOME
// is ignored, as the base directory rules ask). Empty when neither gives an
// absolute path.
std::string configDirectory(const char* xdgConfigHome, const char* home);

struct ReadSettings {
    Settings settings;
    // Why the file could not be used, in one line; the settings are then
    // the defaults. Empty for a file that was used or is not there.
    std::string problem;
};

// The settings a file's text gives; anything in it that is not a setting
// this program knows, with a value it knows, gives the defaults and says
// which line it was.
ReadSettings parseSettings(std::string_view text);
std::string formatSettings(const Settings& settings);

// The settings file in `directory` read; none there gives the defaults.
ReadSettings readSettings(const std::string& directory);
// The settings written to `directory` (made if need be) atomically: a new
// file, flushed, renamed over the old one. Empty on success, else what failed.
std::string writeSettings(const std::string& directory, const Settings& settings);

// This run's settings: the kept ones, with what the options asked for over
// them, and those kept from now on when they asked for something. `warn`
// gets one line for a file that cannot be used (the defaults stand where
// the options ask nothing) and one for a file that cannot be written.
Settings settleSettings(const std::string& directory, std::optional<bool> colourBlindAsked,
                        const std::function<void(const std::string&)>& warn);

}  // namespace vexa::app
