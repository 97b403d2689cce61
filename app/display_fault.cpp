// SPDX-License-Identifier: GPL-2.0-or-later
// The reasons SDL's "x11 not available" stands for, found out afresh.
#include "app/display_fault.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/quoted.h"

namespace vexa::app {

StderrHeld::StderrHeld(bool hold) {
    if (!hold) return;
    std::fflush(stderr);
    held_ = memfd_create("vexa-stderr", MFD_CLOEXEC);
    if (held_ < 0) return;
    original_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (original_ < 0 || dup2(held_, STDERR_FILENO) < 0) {
        if (original_ >= 0) close(original_);
        close(held_);
        held_ = original_ = -1;
    }
}

StderrHeld::~StderrHeld() {
    // Nothing written is lost: what was not asked for goes on to stderr.
    const std::string text = release();
    if (!text.empty()) std::fputs(text.c_str(), stderr);
}

std::string StderrHeld::release() {
    if (held_ < 0) return {};
    std::fflush(stderr);
    dup2(original_, STDERR_FILENO);
    close(original_);
    std::string text;
    char buffer[512];
    for (off_t at = 0;;) {
        const ssize_t n = pread(held_, buffer, sizeof buffer, at);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
    close(held_);
    held_ = original_ = -1;
    return text;
}

int spareDescriptors(int most) {
    int opened[64];
    int count = 0;
    while (count < most && count < 64) {
        const int fd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) break;
        opened[count++] = fd;
    }
    for (int i = 0; i < count; ++i) close(opened[i]);
    return count;
}

namespace {

// The server's own words, on one line: libxcb ends them with a newline.
std::string oneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    const std::size_t last = text.find_last_of('\n');
    return last == std::string::npos ? text : text.substr(last + 1);
}

}  // namespace

std::string tooFewDescriptors() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    return translated(kFaults, "te weinig bestandsdescriptors (de grens is {1})", {std::to_string(limit.rlim_cur)});
}

std::string displayFault(bool x11, StderrHeld& attempt) {
    if (!x11) return {};
    // SDL gives up without saying why: a connection of our own is told.
    int screen = 0;
    errno = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    const int openError = errno;
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    // A server that answers and refuses gives its reason, which libxcb
    // writes to stderr: during SDL's attempt and again during ours.
    const std::string written = attempt.release();
    if (error == XCB_CONN_CLOSED_INVALID_SCREEN) {
        char* host = nullptr;
        int number = 0;
        int asked = 0;
        if (xcb_parse_display(nullptr, &host, &number, &asked) == 0) {
            return std::string{translated(kFaults, "het beeldscherm heeft zo'n scherm niet")};
        }
        std::free(host);
        return translated(kFaults, "het beeldscherm heeft geen scherm {1}", {std::to_string(asked)});
    }
    if (error != 0 && !written.empty()) {
        return translated(kFaults, "het beeldscherm weigerde de verbinding: {1}", {quotedArgument(oneLine(written))});
    }
    if (error != 0 && openError == EMFILE) return tooFewDescriptors();
    std::fputs(written.c_str(), stderr);
    return {};
}

}  // namespace vexa::app
