// SPDX-License-Identifier: GPL-2.0-or-later
// While the sound thread sends stderr away, the program's own lines still
// reach it, and what else is written there does not.
#include "platform/sdl/stderr_lines.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace vexa {
namespace {

// Fd 2 into a pipe for the test's time; what reached it, once given back.
class CapturedStderr {
public:
    CapturedStderr() {
        EXPECT_EQ(::pipe2(pipe_, O_CLOEXEC), 0);
        original_ = ::dup(STDERR_FILENO);
        ::dup2(pipe_[1], STDERR_FILENO);
        ::close(pipe_[1]);
    }
    std::string end() {
        ::dup2(original_, STDERR_FILENO);
        ::close(original_);
        std::string text;
        char buffer[256];
        for (ssize_t n; (n = ::read(pipe_[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
        ::close(pipe_[0]);
        return text;
    }

private:
    int pipe_[2] = {-1, -1};
    int original_ = -1;
};

void chatter(const char* text) { [[maybe_unused]] const auto n = ::write(STDERR_FILENO, text, std::char_traits<char>::length(text)); }

TEST(StderrLines, OwnLinesGetThroughWhileTheRestIsSentAwayAndAllOfItOnceBack) {
    CapturedStderr captured;
    writeErrorLine("vexa: before");
    sendStderrAway();
    sendStderrAway();  // a second time changes nothing: one bringing back is enough
    chatter("ALSA lib: no card\n");
    writeErrorLine("vexa: meanwhile");
    bringStderrBack();
    bringStderrBack();
    chatter("after, from anyone\n");
    EXPECT_EQ(captured.end(), "vexa: before\nvexa: meanwhile\nafter, from anyone\n");
}

}  // namespace
}  // namespace vexa
