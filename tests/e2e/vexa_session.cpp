// SPDX-License-Identifier: GPL-2.0-or-later
// Starting vexa in its own Xvfb and reading its picture back.
#include "tests/e2e/vexa_session.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/sdl/fit.h"
#include "tests/desktop/audio_tones.h"

namespace vexa::e2e {

namespace {

// Between two looks: leave the cores to the program (a look is a whole
// screenshot); still several looks in the shortest moment, a roll.
constexpr milliseconds kLookPause{50};

}  // namespace

// A step that fails returns early with its reason in failure_, and start() then refuses to run, so
// server_ is not used when it is null.
VexaSession::VexaSession(int width, int height, bool windowManager) {
    server_ = xtest::XServer::start(width, height, &failure_);
    if (!server_) return;
    if (windowManager && !server_->startWindowManager(&failure_)) return;
    // mkdtemp writes the unique name over the X's, so this must be a writable array. dir_ is set
    // only on success, which tells the destructor whether there is a directory to remove.
    char dir[] = "/tmp/vexa-e2e-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        failure_ = "cannot make a directory for the recording";
        return;
    }
    dir_ = dir;
}

VexaSession::~VexaSession() {
    // Members are destroyed only after this body, so the program and then its display are let go
    // by hand first: the directory removed last is the one the program records into.
    program_.reset();
    server_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
}

bool VexaSession::start(const std::vector<std::string>& environment, const std::vector<std::string>& unset,
                        const std::vector<std::string>& arguments, const std::string& title) {
    // failure_ is not cleared here, so a start that failed also blocks later ones on this session.
    if (!failure_.empty()) return false;
    program_.reset();
    // A second start begins with no old recording, so recording() cannot return the earlier run's
    // sound.
    std::filesystem::remove(audioFile());
    static int runs = 0;
    // The process id keeps tests running side by side apart, the counter the starts within one
    // process: with id 4711 the runs are marked 4711-0, 4711-1 and so on. processesLeft() searches
    // for this whole entry.
    marker_ = "VEXA_E2E_RUN=" + std::to_string(getpid()) + "-" + std::to_string(runs++);
    std::vector<std::string> env = xtest::sanitizerEnvironment();
    env.push_back(server_->displayVariable());
    env.push_back("SDL_AUDIODRIVER=disk");
    env.push_back("SDL_DISKAUDIOFILE=" + audioFile());
    env.push_back(marker_);
    // Dutch, the game's own language, whatever the machine's locale, unless
    // the caller names a locale.
    env.push_back("LANG=C");
    // Later entries win: the caller's replace these.
    for (const std::string& entry : environment) {
        // Names are compared whole, up to the '=': a caller's "LANG=en_US.UTF-8" drops "LANG=C"
        // but would leave a "LANGUAGE=..." entry alone. Of two caller entries with the same name
        // the later stays.
        const std::string name = entry.substr(0, entry.find('='));
        std::erase_if(env, [&](const std::string& e) { return e.substr(0, e.find('=')) == name; });
        env.push_back(entry);
    }
    std::vector<std::string> removed = unset;
    removed.push_back("WAYLAND_DISPLAY");
    // These outrank LANG when the message language is chosen, so a value inherited from the
    // machine would defeat the LANG set above. One the caller passes is kept.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
        if (std::none_of(environment.begin(), environment.end(),
                         [name](const std::string& e) { return e.starts_with(std::string{name} + "="); })) {
            removed.push_back(name);
        }
    }
    // look() must compute the same fit as the program, so the scaling mode is remembered for it.
    integerScale_ = std::find(arguments.begin(), arguments.end(), "--integer-scale") != arguments.end();
    std::vector<std::string> argv = launcher_;
    argv.push_back(VEXA_PROGRAM);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    program_ = std::make_unique<xtest::Process>(argv, env, removed);
    window_ = server_->findWindow(title, *program_);
    if (window_ == 0) {
        failure_ = "vexa showed no window; its stderr: " + program_->errorOutput();
        return false;
    }
    if (!server_->focus(window_)) {
        failure_ = "cannot give the window the focus";
        return false;
    }
    return true;
}

Picture VexaSession::look() {
    lookError_.clear();
    const auto geometry = server_->windowGeometry(window_);
    if (!geometry) {
        lookError_ = "the window is gone";
        return {};
    }
    const int x = (*geometry)[0];
    const int y = (*geometry)[1];
    const int w = (*geometry)[2];
    const int h = (*geometry)[3];
    // Where the program puts the picture: as large as fits at 4:3, or at
    // whole multiples with --integer-scale; centred, black bars around.
    const PictureFit fit = fitPicture(w, h, integerScale_ ? PictureScaling::kWhole : PictureScaling::kFill);
    // Whole means the same whole factor both ways: 1280 x 960 gives 2, while 1000 x 750 gives
    // scale 0 and is read by pixel centres. A width of 0 also passes this test and is turned away
    // by the size check below.
    const bool whole = fit.w % Picture::kWidth == 0 && fit.w / Picture::kWidth * Picture::kHeight == fit.h;
    scale_ = whole ? fit.w / Picture::kWidth : 0;
    if (fit.w < Picture::kWidth) {
        lookError_ = "the window is smaller than the picture";
        return {};
    }
    // The fit is relative to the window but the screenshot covers the whole screen, so the
    // window's origin is added.
    const int px = x + fit.x;
    const int py = y + fit.y;
    const xtest::RgbImage shot = server_->screenshot();
    litOutside_ = 0;
    // A window reaching past the right or bottom edge of the screen is counted only as far as the
    // screenshot goes.
    for (int row = y; row < y + h && row < shot.height; ++row) {
        for (int column = x; column < x + w && column < shot.width; ++column) {
            const bool inside = column >= px && column < px + fit.w && row >= py && row < py + fit.h;
            if (!inside && shot.at(column, row) != 0) ++litOutside_;
        }
    }
    // At a whole scale each picture pixel one block of its colour; between,
    // each one's centre in its own colour however its edges were blended.
    xtest::ColourPicture picture =
        whole ? xtest::readPicture(shot, px, py, scale_) : xtest::readFittedPicture(shot, px, py, fit.w, fit.h);
    if (!picture.ok()) {
        lookError_ = picture.error;
        return {};
    }
    return Picture(std::move(picture.colours));
}

std::optional<Picture> VexaSession::waitFor(const std::function<bool(const Picture&)>& condition,
                                            milliseconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        Picture picture = look();
        // A look that gave no picture is skipped, so the condition can read pixels without
        // checking for an empty picture, and last_ keeps the latest readable one.
        if (!picture.empty()) {
            last_ = picture;
            if (condition(picture)) return picture;
        }
        // Tested after the look, so even a bound of 0 gets one look. A program that has ended
        // stops the wait early instead of using up the bound.
        if (std::chrono::steady_clock::now() >= deadline || !program_->running()) return std::nullopt;
        std::this_thread::sleep_for(kLookPause);
    }
}

bool VexaSession::press(const std::vector<std::string>& keys) { return server_->sendKeys(keys); }

std::vector<float> VexaSession::recording() const { return xtest::readFloatSamples(audioFile()); }

std::vector<pid_t> VexaSession::processesLeft() const {
    std::vector<pid_t> found;
    if (marker_.empty()) return found;
    std::error_code error;
    // With the error code, a /proc that cannot be opened gives an empty listing instead of an
    // exception.
    for (const auto& dir : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = dir.path().filename().string();
        // Only the all-digit names in /proc are processes; the name is the process id.
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
        std::ifstream in(dir.path() / "environ", std::ios::binary);
        // A process that has ended meanwhile, or whose environment may not be read, yields an
        // empty string and so is not counted.
        const std::string environ((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::size_t start = 0;
        while (start < environ.size()) {
            // Entries are separated by NUL bytes, and the last may lack one. Comparing the whole
            // entry keeps the mark of run 4711-1 from matching that of run 4711-10.
            std::size_t end = environ.find('\0', start);
            if (end == std::string::npos) end = environ.size();
            if (environ.compare(start, end - start, marker_) == 0) {
                found.push_back(static_cast<pid_t>(std::stol(name)));
                break;
            }
            start = end + 1;
        }
    }
    return found;
}

}  // namespace vexa::e2e
