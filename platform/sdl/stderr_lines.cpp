// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/sdl/stderr_lines.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string>

namespace vexa {

namespace {

// Fd 2 is the process's, shared by every thread: one lock over sending it
// away and over each line, so no line meets it half way.
std::mutex gLock;
int gRealStderr = -1;  // the given stderr while fd 2 is away, else -1

void writeAll(int fd, const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n > 0) {
            at += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return;
        }
    }
}

}  // namespace

void writeErrorLine(std::string_view line) {
    std::string text{line};
    text += '\n';
    const std::lock_guard<std::mutex> lock(gLock);
    std::fflush(stderr);
    writeAll(gRealStderr >= 0 ? gRealStderr : STDERR_FILENO, text);
}

void sendStderrAway() {
    const std::lock_guard<std::mutex> lock(gLock);
    if (gRealStderr >= 0) return;
    std::fflush(stderr);
    const int real = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (real < 0) return;
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0 || ::dup2(null, STDERR_FILENO) < 0) {
        if (null >= 0) ::close(null);
        ::close(real);
        return;
    }
    ::close(null);
    gRealStderr = real;
}

void bringStderrBack() {
    const std::lock_guard<std::mutex> lock(gLock);
    if (gRealStderr < 0) return;
    std::fflush(stderr);
    ::dup2(gRealStderr, STDERR_FILENO);
    ::close(gRealStderr);
    gRealStderr = -1;
}

}  // namespace vexa
