// SPDX-License-Identifier: GPL-2.0-or-later
// Child processes with piped output, a private Xvfb and the X calls the
// real-window tests need.
#include "tests/desktop/xharness.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <thread>

#include "platform/palette.h"

// Starts child processes with their output captured, and builds on them a private X server that
// tests can drive and look at. A child's output moves from its pipes into buffers whenever someone
// waits for a line or for its exit, so waiting is also what keeps the child from blocking on a
// full pipe. The server is one such child, or two when its screen must be resizable, and window
// lookups, key presses and screenshots go through one Xlib connection or through short xdotool
// runs. Screenshots become 24-bit colours, which the picture readers turn back into palette
// indexes.
extern char** environ;

namespace vexa::xtest {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as "wait forever".
int msLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::max<long long>(0, left));
}

// An entry without '=' is its own name, since find then gives npos and substr takes the whole
// string.
std::string nameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// Windows come and go while a test looks at them; a vanished one is no error.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

Display* asDisplay(void* connection) { return static_cast<Display*>(connection); }

}  // namespace

// The child gets the test's environment, with entries of the same name replaced by those in
// `environment` and the names in `unset` left out. A failed start doesn't throw: it leaves exit
// status 127 and a message in the error output.
Process::Process(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 const std::vector<std::string>& unset) {
    int out[2];
    int err[2];
    // Close-on-exec keeps these descriptors out of other children started meanwhile; a stray copy
    // of a write end would hold back the end of file. The copies that dup2 makes on 1 and 2 don't
    // inherit the flag, so the child keeps those.
    if (pipe2(out, O_CLOEXEC) != 0) return;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Reading standard input gives end of file at once instead of taking input meant for the test
    // run.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The child starts with default signal handling, whatever ours is.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, so a runner that ignores SIGINT or SIGTERM
    // would otherwise start children that can't be stopped with it.
    for (int number : {SIGINT, SIGTERM, SIGPIPE, SIGHUP}) sigaddset(&defaults, number);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // A blocked signal also stays blocked across exec, hence the empty mask.
    posix_spawnattr_setsigmask(&attributes, &none);
    // Without these flags the two sets above are disregarded.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::set<std::string> replaced(unset.begin(), unset.end());
    for (const std::string& entry : environment) replaced.insert(nameOf(entry));
    std::vector<std::string> env;
    // A folder of this run's own for `variable`, unless the test names one.
    const auto ownFolder = [&](const char* variable, const char* pattern, std::string& folder) {
        // A value given by the test, or a wish to have the variable unset, wins. `folder` then
        // stays empty and the destructor has nothing to remove.
        if (replaced.count(variable) != 0) return;
        std::string path = pattern;
        // mkdtemp writes the chosen name over the X's, so it needs a copy it may change.
        if (mkdtemp(path.data()) == nullptr) return;
        folder = path;
        replaced.insert(variable);
        env.push_back(std::string(variable) + "=" + folder);
    };
    // The program keeps a game in progress in XDG_STATE_HOME, so no run
    // meets a game another left; and its settings in XDG_CONFIG_HOME, so
    // the user's own never reach a test.
    ownFolder("XDG_STATE_HOME", "/tmp/vexa-test-state-XXXXXX", stateFolder_);
    ownFolder("XDG_CONFIG_HOME", "/tmp/vexa-test-config-XXXXXX", configFolder_);
    // Skipping replaced names keeps an inherited value from standing beside the new one, where it
    // would be up to the child which of the two it sees.
    for (char** e = environ; *e != nullptr; ++e) {
        if (replaced.count(nameOf(*e)) == 0) env.emplace_back(*e);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    // These pointers lead into the strings of `env`, which must not grow or change from here until
    // the spawn.
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    // posix_spawnp wants pointers to non-const characters, so the arguments are copied first.
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (std::string& arg : args) argp.push_back(arg.data());
    argp.push_back(nullptr);

    // Looks the program up in PATH and returns the error number itself, which is why strerror gets
    // `rc` and not errno.
    const int rc = posix_spawnp(&pid_, argp[0], &actions, &attributes, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent must give up its own write ends, or reading would never reach end of file after
    // the child has gone.
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
    // drain reads until a pipe is empty; on a blocking descriptor that last read would hang.
    fcntl(out_, F_SETFL, O_NONBLOCK);
    fcntl(err_, F_SETFL, O_NONBLOCK);
    if (rc != 0) {
        pid_ = -1;
        // 127 is what a shell reports for a command it can't find. With a status set, wait returns
        // at once and nothing tries to signal or reap a child.
        status_ = 127;
        errBuffer_ = "cannot start " + argv[0] + ": " + std::strerror(rc) + "\n";
    }
}

Process::~Process() {
    // Once the child has been reaped its pid may belong to another process, so the kill depends on
    // there being no status yet.
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        int status = 0;
        // Reaps the killed child, so that no zombie remains and it can't write into the folders
        // removed below.
        waitpid(pid_, &status, 0);
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
    for (const std::string* folder : {&stateFolder_, &configFolder_}) {
        if (folder->empty()) continue;
        std::error_code ignored;
        // The overload with an error code doesn't throw for file system errors, which matters in a
        // destructor.
        std::filesystem::remove_all(*folder, ignored);
    }
}

// Waits up to `timeoutMs` for output on either pipe, then moves everything available into the
// buffers. With both pipes closed poll has nothing to watch and simply sleeps for the timeout,
// which the loop in wait relies on for its pause.
void Process::drain(int timeoutMs) {
    std::array<pollfd, 2> fds{};
    std::array<int*, 2> owners{};
    std::array<std::string*, 2> buffers{};
    nfds_t count = 0;
    if (out_ >= 0) {
        fds[count] = pollfd{out_, POLLIN, 0};
        owners[count] = &out_;
        buffers[count++] = &outBuffer_;
    }
    if (err_ >= 0) {
        fds[count] = pollfd{err_, POLLIN, 0};
        owners[count] = &err_;
        buffers[count++] = &errBuffer_;
    }
    if (poll(fds.data(), count, timeoutMs) <= 0) return;
    for (nfds_t i = 0; i < count; ++i) {
        // A pipe whose writers are gone reports POLLHUP, perhaps without POLLIN, so any event
        // leads to a read.
        if (fds[i].revents == 0) continue;
        char chunk[4096];
        for (;;) {
            const ssize_t n = read(*owners[i], chunk, sizeof chunk);
            if (n > 0) {
                buffers[i]->append(chunk, static_cast<std::size_t>(n));
                continue;
            }
            // Zero means that all write ends are closed. EAGAIN means empty for now and EINTR an
            // interrupted read; both leave the pipe open for the next call. Otherwise the
            // descriptor becomes -1, which tells readLine that no more will come.
            if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                close(*owners[i]);
                *owners[i] = -1;
            }
            break;
        }
    }
}

// Gives the next full line of standard output without its newline, or nothing at the deadline or
// the end of the output. From "17\n18" it returns "17" and keeps "18" in the buffer until a
// newline follows.
std::optional<std::string> Process::readLine(milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (const auto end = outBuffer_.find('\n'); end != std::string::npos) {
            std::string line = outBuffer_.substr(0, end);
            outBuffer_.erase(0, end + 1);
            lines_.push_back(line);
            return line;
        }
        // Tested after the buffer, so a line that has already arrived is returned even with a
        // timeout of zero.
        if (out_ < 0 || Clock::now() >= deadline) return std::nullopt;
        drain(std::min(msLeft(deadline), 50));
    }
}

// Lines before the wanted one are consumed and can't be waited for again. The whole search shares
// one deadline: each read gets the time that is left, not a fresh timeout.
bool Process::waitForLine(const std::string& line, milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (const auto next = readLine(milliseconds(msLeft(deadline)))) {
        if (*next == line) return true;
    }
    return false;
}

// Gives the exit status, or nothing if the child still runs at the deadline. The status is kept,
// because a child can be reaped just once and later calls must give the same answer.
std::optional<int> Process::wait(milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (status_) return status_;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // Death by a signal becomes 128 plus its number, as in a shell: exit(3) gives 3,
            // SIGKILL gives 128 + 9 = 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            killedBySignal_ = WIFSIGNALED(status);
            // What the child wrote just before it ended may still be in the pipes.
            drain(0);
            return status_;
        }
        if (Clock::now() >= deadline) return std::nullopt;
        // Polling the pipes is the pause between looks, and keeps them from filling.
        drain(std::min(msLeft(deadline), 5));
    }
}

// With a timeout of zero, wait looks once and doesn't pause. This also reaps a child that has
// ended.
bool Process::running() { return !wait(milliseconds(0)); }

void Process::signal(int number) {
    if (pid_ > 0 && !status_) kill(pid_, number);
}

std::string Process::errorOutput() {
    drain(0);
    return errBuffer_;
}

// On a timeout the result is empty, and the destructor of `process` kills the command before this
// returns.
std::optional<int> runCommand(const std::vector<std::string>& argv,
                              const std::vector<std::string>& environment, milliseconds timeout) {
    Process process(argv, environment);
    return process.wait(timeout);
}

std::unique_ptr<XServer> XServer::start(int width, int height, std::string* error, bool blackRoot) {
    ScreenOptions options;
    options.blackRoot = blackRoot;
    return start(width, height, error, options);
}

namespace {

// Starts an X server that tells its display number on stdout (-displayfd).
std::unique_ptr<Process> startServer(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                                     std::string* number, std::string* error) {
    auto server = std::make_unique<Process>(argv, environment);
    // The number arrives when the server is ready for connections, so this line also serves as the
    // wait for start-up.
    const auto line = server->readLine(kStartBound);
    if (!line || line->empty()) {
        if (error) *error = argv.front() + " did not start: " + server->errorOutput();
        // Leaving here destroys `server`, which kills a child that is still running. `number` is
        // not touched on failure.
        return nullptr;
    }
    *number = *line;
    return server;
}

}  // namespace

// Fails with nullptr and a message in `error`, if one is given. By then `server` may already own
// processes, and its destructor stops them.
std::unique_ptr<XServer> XServer::start(int width, int height, std::string* error, const ScreenOptions& options) {
    std::unique_ptr<XServer> server(new XServer);
    server->width_ = width;
    server->height_ = height;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::string number;
    if (options.resizable) {
        // The host only shows the nested screen; it is as large as that may grow.
        const std::vector<std::string> host = {"Xvfb", "-displayfd", "1", "-screen", "0", size + "x24",
                                               "-noreset", "-nolisten", "tcp"};
        server->host_ = startServer(host, {}, &number, error);
        if (!server->host_) return nullptr;
        std::vector<std::string> argv = {"Xephyr", "-displayfd", "1", "-screen", size, "-resizeable",
                                         "-noreset", "-nolisten", "tcp"};
        if (options.blackRoot) argv.push_back("-br");
        // `number` is both input and output here. The environment entry is built from the host's
        // number before the call, so with a host on 5 the nested server gets DISPLAY=:5; the call
        // then overwrites `number` with the nested server's own, the one the tests use.
        server->server_ = startServer(argv, {"DISPLAY=:" + number}, &number, error);
    } else {
        // -displayfd: Xvfb picks a free display number itself and tells it on stdout.
        std::vector<std::string> argv = {"Xvfb",   "-displayfd", "1",  "-screen",   "0",
                                         size + "x" + std::to_string(options.depth),
                                         "-noreset", "-r",        "-nolisten", "tcp"};
        if (options.blackRoot) argv.push_back("-br");
        server->server_ = startServer(argv, {}, &number, error);
    }
    if (!server->server_) return nullptr;
    server->display_ = ":" + number;
    // Holds for the whole process. Xlib's default handler would end the test program at the first
    // request for a window that has vanished.
    XSetErrorHandler(ignoreXErrors);
    server->connection_ = XOpenDisplay(server->display_.c_str());
    if (server->connection_ == nullptr) {
        if (error) *error = "cannot connect to the X server on " + server->display_;
        return nullptr;
    }
    if (options.resizable) {
        // No key repeat, as Xvfb's -r gives.
        XAutoRepeatOff(asDisplay(server->connection_));
        // Xlib only queues the request; without the flush it could sit there until some later call
        // needs an answer.
        XFlush(asDisplay(server->connection_));
    }
    return server;
}

// In the resizable case this is the nested server, not its host.
pid_t XServer::pid() const { return server_ ? server_->pid() : -1; }

// Starts openbox and looks every 20 ms until it has announced itself, its process has ended or
// kStartBound has passed.
bool XServer::startWindowManager(std::string* error) {
    windowManager_ = std::make_unique<Process>(std::vector<std::string>{"openbox"},
                                               std::vector<std::string>{displayVariable()});
    // A window manager that supports the desktop conventions says so on
    // the root window.
    Display* display = asDisplay(connection_);
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const auto deadline = Clock::now() + kStartBound;
    for (;;) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // A missing property also counts as Success, but with zero items, so the count has to be
        // checked too.
        const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                              XA_WINDOW, &type, &format, &items, &after, &data) ==
                               Success &&
                           items == 1;
        if (data != nullptr) XFree(data);
        if (found) return true;
        if (Clock::now() >= deadline || !windowManager_->running()) {
            if (error) *error = "the window manager did not start: " + windowManager_->errorOutput();
            return false;
        }
        std::this_thread::sleep_for(milliseconds(20));
    }
}

// The order matters: the window manager goes first, then our connection, then the servers. Were a
// server gone before XCloseDisplay, Xlib would meet a broken connection, and its default answer to
// that is to exit the process.
XServer::~XServer() {
    if (windowManager_) {
        windowManager_->signal(SIGTERM);
        if (!windowManager_->wait(kStepBound)) windowManager_->signal(SIGKILL);
    }
    if (connection_ != nullptr) XCloseDisplay(asDisplay(connection_));
    // The nested server goes before the host whose screen it is shown on.
    for (auto* process : {&server_, &host_}) {
        if (!*process) continue;
        (*process)->signal(SIGTERM);
        // Reaping after SIGKILL is left to the destructor of the Process.
        if (!(*process)->wait(kStepBound)) (*process)->signal(SIGKILL);
    }
}

// Gives the first visible window with exactly this title whose _NET_WM_PID is the owner's pid, or
// 0 if none appears in time or the owner ends. The pid check keeps another program's window with
// the same title from matching.
unsigned long XServer::findWindow(const std::string& title, Process& owner, milliseconds timeout) {
    Display* display = asDisplay(connection_);
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    const auto childrenOf = [display](Window window) {
        std::vector<Window> result;
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        // A window that has vanished since it was listed fails here and counts as having no
        // children.
        if (XQueryTree(display, window, &root, &parent, &children, &count)) {
            result.assign(children, children + count);
        }
        if (children != nullptr) XFree(children);
        return result;
    };
    const auto matches = [&](Window window) {
        XWindowAttributes attributes{};
        // IsViewable asks more than being mapped: the ancestors must be mapped as well.
        if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
            return false;
        }
        char* name = nullptr;
        const bool named = XFetchName(display, window, &name) && name != nullptr && title == name;
        if (name != nullptr) XFree(name);
        if (!named) return false;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        bool owned = false;
        if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data) == Success &&
            data != nullptr) {
            // Xlib hands out 32-bit property items as unsigned long, even where that is 64 bits
            // wide, so the data must be read with that type.
            owned = items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == owner.pid();
            XFree(data);
        }
        return owned;
    };
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        for (Window top : childrenOf(DefaultRootWindow(display))) {
            if (matches(top)) return top;
            // Under a window manager the window sits inside its frame.
            for (Window inner : childrenOf(top)) {
                if (matches(inner)) return inner;
            }
        }
        // Tested after a full look, so a timeout of zero still searches once.
        if (Clock::now() >= deadline || !owner.running()) return 0;
        std::this_thread::sleep_for(milliseconds(10));
    }
}

bool XServer::windowMapped(unsigned long window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(asDisplay(connection_), window, &attributes) &&
           attributes.map_state == IsViewable;
}

std::optional<std::vector<int>> XServer::windowGeometry(unsigned long window) {
    Display* display = asDisplay(connection_);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return std::nullopt;
    int x = 0;
    int y = 0;
    Window child = 0;
    // The position in the attributes is relative to the parent, which under a window manager is
    // the frame. Translating the window's own corner (0, 0) gives its place on the screen.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return std::vector<int>{x, y, attributes.width, attributes.height};
}

bool XServer::focus(unsigned long window) {
    // An empty result, from a timeout, doesn't equal 0 and so counts as failure. --sync makes
    // xdotool wait until the focus has really changed.
    return runCommand({"xdotool", "windowfocus", "--sync", std::to_string(window)},
                      {displayVariable()}) == 0;
}

// No window is named, so the keys go to whichever one has the focus; call focus first.
bool XServer::sendKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> argv = {"xdotool", "key", "--delay", "30"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    return runCommand(argv, {displayVariable()}) == 0;
}

// Asks the program to close, as a window manager's close button does. The window isn't destroyed
// from here, so the program can run its own way out.
void XServer::closeWindow(unsigned long window) {
    Display* display = asDisplay(connection_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

bool XServer::watchDrawing() {
    Display* display = asDisplay(connection_);
    int error = 0;
    // Stores the extension's first event number in damageEvent_; drawnAreas adds XDamageNotify to
    // it to recognise the reports.
    if (!XDamageQueryExtension(display, &damageEvent_, &error)) return false;
    // On the root window it reports what is drawn in every window on it.
    XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
    // Brings in the first report, so that the call below can take it out of the queue.
    XSync(display, False);
    drawnAreas();  // the root as it stands counts as drawn once
    return true;
}

// Gives the areas drawn since the last call as {x, y, width, height}, and empties the event queue
// in doing so. In the raw mode chosen by watchDrawing each drawing operation reports itself, so
// nothing has to be reset between calls.
std::vector<std::vector<int>> XServer::drawnAreas() {
    std::vector<std::vector<int>> areas;
    if (damageEvent_ < 0) return areas;
    Display* display = asDisplay(connection_);
    // The round trip makes sure that reports the server has already sent are in the queue before
    // it is counted.
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != damageEvent_ + XDamageNotify) continue;
        const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
        areas.push_back({notify.area.x, notify.area.y, notify.area.width, notify.area.height});
    }
    return areas;
}

RgbImage XServer::screenshot() {
    // The screen's size now: xrandr may have changed it.
    Display* display = asDisplay(connection_);
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    if (XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border, &depth) == 0) {
        // If the server gives no size, the one asked for at the start is used.
        return screenshot(0, 0, width_, height_);
    }
    return screenshot(0, 0, static_cast<int>(width), static_cast<int>(height));
}

RgbImage XServer::screenshot(int x, int y, int width, int height) {
    Display* display = asDisplay(connection_);
    RgbImage result;
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y,
                              static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                              ZPixmap);
    // An area that reaches outside the screen ends up here: the server refuses it, the error
    // handler ignores the error and XGetImage returns null.
    if (image == nullptr) return result;
    result.width = width;
    result.height = height;
    result.pixels.resize(static_cast<std::size_t>(width) * height);
    // TrueColor: each channel at its mask's place, as wide as the mask.
    struct Channel {
        int shift = 0;
        int bits = 0;
    };
    // Counts the zeros below the mask and then its ones: 0xF800 gives shift 11 and 5 bits. An
    // empty mask gives 0 bits.
    const auto channelOf = [](unsigned long mask) {
        Channel c;
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            ++c.shift;
        }
        while ((mask & 1) != 0) {
            mask >>= 1;
            ++c.bits;
        }
        return c;
    };
    const Channel channels[3] = {channelOf(image->red_mask), channelOf(image->green_mask), channelOf(image->blue_mask)};
    for (int i = 0; i < 3; ++i) result.channelBits[i] = channels[i].bits;
    // Stretches a channel to 0..255 with rounding: 16 in 5 bits gives (16 * 255 + 15) / 31 = 132.
    // For 0 bits the division, whose divisor would be 0, is not evaluated.
    const auto widened = [](unsigned long value, int bits) {
        const unsigned long top = (1ul << bits) - 1;
        return bits == 0 ? 0u : static_cast<std::uint32_t>((value * 255 + top / 2) / top);
    };
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long p = XGetPixel(image, column, row);
            std::uint32_t rgb = 0;
            for (const Channel& c : channels) {
                // Red comes first and ends up on top: in a 5-6-5 screen the pixel 0xF800 becomes
                // 0xFF0000.
                rgb = rgb << 8 | widened((p >> c.shift) & ((1ul << c.bits) - 1), c.bits);
            }
            result.pixels[static_cast<std::size_t>(row) * width + column] = rgb;
        }
    }
    XDestroyImage(image);
    return result;
}

// Gives the value a 24-bit colour has in this screenshot. With 5 bits, 0xAA (170) is cut to 21 and
// comes back as (21 * 255 + 15) / 31 = 173. The rounding must stay the same as in screenshot,
// because the picture readers compare the two for equality.
std::uint32_t RgbImage::onScreen(std::uint32_t rgb) const {
    std::uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t value = (rgb >> (16 - 8 * i)) & 0xFF;
        const int bits = channelBits[i];
        std::uint32_t shown = value;
        if (bits > 0 && bits < 8) {
            const std::uint32_t cut = value >> (8 - bits);
            const std::uint32_t top = (1u << bits) - 1;
            shown = (cut * 255 + top / 2) / top;
        }
        out = out << 8 | shown;
    }
    return out;
}

// Reads a 640 x 480 picture in which each pixel is shown as a block of `scale` by `scale`. On
// failure `error` is set while `colours` may already be filled in part, so look at `error` first.
ColourPicture readPicture(const RgbImage& image, int x, int y, int scale) {
    ColourPicture picture;
    // Keeps the reads below inside the image; at scale 2 the screenshot must reach at least x +
    // 1280 and y + 960. An empty screenshot is turned away here too.
    if (scale < 1 || x < 0 || y < 0 || x + 640 * scale > image.width || y + 480 * scale > image.height) {
        picture.error = "the picture does not lie inside the screenshot";
        return picture;
    }
    picture.colours.resize(640 * 480);
    for (int py = 0; py < 480; ++py) {
        for (int px = 0; px < 640; ++px) {
            const std::uint32_t rgb = image.at(x + px * scale, y + py * scale);
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    // The block is compared with its top left pixel, so a blurred or shifted
                    // picture is found even where that pixel has a palette colour.
                    if (image.at(x + px * scale + dx, y + py * scale + dy) == rgb) continue;
                    std::ostringstream why;
                    why << "picture pixel (" << px << ", " << py << ") is not one uniform block";
                    picture.error = why.str();
                    return picture;
                }
            }
            // The palette is converted to the screen's depth before comparing. If two entries
            // become equal at a low depth, the lower index is given.
            const auto found = std::find_if(kPaletteRgb.begin(), kPaletteRgb.end(),
                                            [&](std::uint32_t colour) { return image.onScreen(colour) == rgb; });
            if (found == kPaletteRgb.end()) {
                std::ostringstream why;
                why << "picture pixel (" << px << ", " << py << ") has colour " << std::hex << rgb
                    << ", not a palette colour";
                picture.error = why.str();
                return picture;
            }
            picture.colours[static_cast<std::size_t>(py) * 640 + px] =
                static_cast<std::uint8_t>(found - kPaletteRgb.begin());
        }
    }
    return picture;
}

// For a picture stretched to w by h, where the scale needn't be whole. Blocks then differ in size
// and their edges may be mixed colours, so just the pixel at each centre is read.
ColourPicture readFittedPicture(const RgbImage& image, int x, int y, int w, int h) {
    ColourPicture picture;
    // At 640 x 480 or more, neighbouring picture pixels have centres at least one screen pixel
    // apart, so no two share a sample.
    if (w < 640 || h < 480 || x < 0 || y < 0 || x + w > image.width || y + h > image.height) {
        picture.error = "the picture does not lie inside the screenshot";
        return picture;
    }
    picture.colours.resize(640 * 480);
    for (int py = 0; py < 480; ++py) {
        // With h = 720, row 1 is read at 1.5 * 720 / 480 = 2.25, so at 2, and the last row at
        // 719.25, so at 719. The half keeps the result below h.
        const int sy = y + static_cast<int>((py + 0.5) * h / 480);
        for (int px = 0; px < 640; ++px) {
            const std::uint32_t rgb = image.at(x + static_cast<int>((px + 0.5) * w / 640), sy);
            const auto found = std::find_if(kPaletteRgb.begin(), kPaletteRgb.end(),
                                            [&](std::uint32_t colour) { return image.onScreen(colour) == rgb; });
            if (found == kPaletteRgb.end()) {
                std::ostringstream why;
                why << "picture pixel (" << px << ", " << py << ") has colour " << std::hex << rgb
                    << " at its centre, not a palette colour";
                picture.error = why.str();
                return picture;
            }
            picture.colours[static_cast<std::size_t>(py) * 640 + px] =
                static_cast<std::uint8_t>(found - kPaletteRgb.begin());
        }
    }
    return picture;
}

// Entries in the form that Process takes, replacing an LSAN_OPTIONS of the user's own.
// print_suppressions=0 keeps the list of matched suppressions out of the child's error output.
std::vector<std::string> sanitizerEnvironment() {
    return {"LSAN_OPTIONS=suppressions=" VEXA_XTEST_LSAN_SUPPRESSIONS ":print_suppressions=0"};
}

}  // namespace vexa::xtest
