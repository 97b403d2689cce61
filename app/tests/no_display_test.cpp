// SPDX-License-Identifier: GPL-2.0-or-later
// The desktop's start where no display can open and a library beneath SDL
// writes its own complaint: still one line on stderr, with those words in it.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/desktop.h"
#include "tests/support/languages.h"

namespace vexa::app {
namespace {

// What the process writes to fd 2 while `run` runs, and what `run` gives.
std::string stderrOf(const std::function<int()>& run, int& status) {
    std::fflush(stderr);
    const int held = memfd_create("no-display-test", MFD_CLOEXEC);
    const int original = dup(STDERR_FILENO);
    dup2(held, STDERR_FILENO);
    status = run();
    std::fflush(stderr);
    dup2(original, STDERR_FILENO);
    close(original);
    std::string text;
    char buffer[512];
    for (off_t at = 0;;) {
        const ssize_t n = pread(held, buffer, sizeof buffer, at);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    close(held);
    return text;
}

// A Wayland display named but unreachable, and no XDG_RUNTIME_DIR: the
// Wayland library says so on stderr itself, before SDL gives up (with
// SDL_VIDEODRIVER=wayland) or falls back to its invisible driver (with only
// WAYLAND_DISPLAY). Seen from a shell that kept a stale WAYLAND_DISPLAY.
TEST(NoDisplay, WhatALibraryWroteStandsInTheOneLine) {
    const testing::Speaking english{"en"};
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> environment;
        const char* settings;
    };
    const Case cases[] = {
        {"WAYLAND_DISPLAY alone", {{"WAYLAND_DISPLAY", "vexa-none"}}, "(WAYLAND_DISPLAY='vexa-none')"},
        {"the Wayland driver asked for",
         {{"WAYLAND_DISPLAY", "vexa-none"}, {"SDL_VIDEODRIVER", "wayland"}},
         "(WAYLAND_DISPLAY='vexa-none', SDL_VIDEODRIVER='wayland')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"}) unsetenv(name);
        for (const auto& [name, value] : c.environment) setenv(name, value, 1);
        bool ran = false;
        int status = 0;
        const std::string written = stderrOf(
            [&] {
                return runInWindow(DesktopOptions{}, [&ran](Backend&) { ran = true; });
            },
            status);
        EXPECT_FALSE(ran);
        EXPECT_EQ(status, 1);
        EXPECT_EQ(written.rfind("vexa: no display " + std::string(c.settings) + ": SDL reports '", 0), 0u) << written;
        EXPECT_EQ(written.find('\n'), written.size() - 1) << written;
        EXPECT_NE(written.find("XDG_RUNTIME_DIR"), std::string::npos) << written;
    }
}

}  // namespace
}  // namespace vexa::app
