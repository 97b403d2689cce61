// SPDX-License-Identifier: GPL-2.0-or-later
// The SDL2 backend: window surface drawing of changed areas only, full
// screen and window, event waits that sleep, the clock.
#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>

#include "platform/console.h"
#include "platform/palette.h"
#include "platform/sdl/signals.h"

namespace vexa {

namespace {

// The longest single sleep: a signal or an event wakes the wait anyway, so
// this only keeps the milliseconds in range.
constexpr int kLongestSleepMs = 60'000;

PitCycles nanosToCycles(std::int64_t nanos) {
    constexpr std::int64_t kNs = 1'000'000'000;
    return nanos / kNs * kPitHz + nanos % kNs * kPitHz / kNs;
}

}  // namespace

SdlBackend::SdlBackend(const DesktopOptions& options)
    : scaling_(options.wholeScale ? PictureScaling::kWhole : PictureScaling::kFill), fullScreen_(options.fullScreen) {
    start_ = std::chrono::steady_clock::now();
    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    std::tm local{};
    localtime_r(&wall.tv_sec, &local);
    const std::int64_t secondsToday = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    timeOfDayOrigin_ = secondsToday * kPitHz + nanosToCycles(wall.tv_nsec);
    // Nothing here listens for sound devices coming and going; unheard, they
    // would also wake the event wait.
    SDL_EventState(SDL_AUDIODEVICEADDED, SDL_IGNORE);
    SDL_EventState(SDL_AUDIODEVICEREMOVED, SDL_IGNORE);
    // Opening the sound device can take a while: it opens meanwhile.
    audio_.start();

    SDL_GetDisplayBounds(0, &screen_);
    // The window's size also when starting full screen: Alt+Enter goes to it.
    if (SDL_Rect usable{}; SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        windowedScale_ = windowScale(usable.w, usable.h);
    }
    // Hidden until it has its place, so the first thing shown is right. Made
    // as large as the screen for full screen.
    const SDL_Rect place = fullScreen_ ? screen_
                                       : SDL_Rect{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                                  windowedScale_ * Framebuffer::kWidth,
                                                  windowedScale_ * Framebuffer::kHeight};
    window_ = SDL_CreateWindow(options.title.c_str(), place.x, place.y, place.w, place.h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) {
        throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    }
    // Screens whose pixels SDL cannot write itself (30 and 8 bits deep): its
    // window surface then goes through a renderer, where one can draw there.
    if (SDL_GetWindowPixelFormat(window_) == SDL_PIXELFORMAT_UNKNOWN) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
    }
    // The surface before the window is shown: a renderer that needs OpenGL
    // makes SDL create the window anew, which would otherwise appear twice.
    if (SDL_GetWindowSurface(window_) == nullptr) {
        const std::string why = SDL_GetError();
        restoreDisplay();
        throw std::runtime_error("cannot open a window that can be drawn in on this display: " + why);
    }
    // Of the window as it stays: made anew above, it has a new X window.
    x11_.emplace(window_);
    managed_ = x11_->windowManagerRuns();
    // Without a window manager nobody carries out a full-screen request, and
    // SDL would wait a tenth of a second for one before the first picture:
    // there the window that covers the screen is the full screen. With one
    // on X, the window asks to be shown full screen: asked once shown, the
    // window manager would show a window first and then enlarge it, black
    // until the program drew at the new size.
    if (fullScreen_ && managed_) {
        fullScreenUntold_ = x11_->startFullScreen();
        if (!fullScreenUntold_) SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    // Shown while its memory is made ready (the first touch of each page
    // costs, a few milliseconds at full screen): the window manager and the
    // server take the window on meanwhile, and the first picture is only drawn.
    // Without a window manager the window is shown at once and there is
    // nothing to wait for: the first picture touches the memory itself.
    x11_->mapSoon();
    if (SDL_Surface* surface = SDL_GetWindowSurface(window_); surface != nullptr && managed_) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    }
    // SDL's showing asks for the map once and waits for it without end; a
    // window manager that started moments before may never take that
    // request (openbox under load: the window stayed unmapped, with nothing
    // shown). Asked again until mapped, it always takes it. Also when no
    // window manager seemed to run: one may be starting.
    if (x11_->active()) {
        using std::chrono::milliseconds;
        milliseconds again{250};
        auto askAgain = std::chrono::steady_clock::now() + again;
        for (;;) {
            const auto left = std::chrono::ceil<milliseconds>(askAgain - std::chrono::steady_clock::now());
            if (x11_->mappedOrWait(static_cast<int>(std::max<milliseconds::rep>(0, left.count())))) break;
            if (const int number = pendingSignal(); number != 0) {
                restoreDisplay();
                throw ProgramExit{128 + number};
            }
            if (std::chrono::steady_clock::now() >= askAgain) {
                x11_->mapSoon();
                again = std::min(again * 2, milliseconds{1000});
                askAgain = std::chrono::steady_clock::now() + again;
            }
        }
    }
    SDL_ShowWindow(window_);
    // No pointer over the full-screen picture; a window keeps it.
    SDL_ShowCursor(fullScreen_ ? SDL_DISABLE : SDL_ENABLE);
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0 &&
        mode.refresh_rate > 0) {
        refreshHz_ = mode.refresh_rate;
    }
    SDL_StartTextInput();
}

SdlBackend::~SdlBackend() {
    audio_.close();
    restoreDisplay();
}

void SdlBackend::attach(Keyboard& keyboard) { keys_.attach(keyboard); }

PitCycles SdlBackend::now() {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    return nanosToCycles(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
}

PitCycles SdlBackend::timeOfDayOrigin() { return timeOfDayOrigin_; }

PitCycles SdlBackend::nextFrame() {
    // Refreshes fall at k / hz seconds; the first one after now.
    const std::int64_t frame = now() * refreshHz_ / kPitHz + 1;
    return (frame * kPitHz + refreshHz_ - 1) / refreshHz_;
}

void SdlBackend::present(const Framebuffer& screen) {
    const auto areas = screen.changedAreas();
    shown_ = &screen;
    if (window_ == nullptr) return;
    if (!presented_) {
        presented_ = true;
        redrawAll();
    } else if (surface_ != nullptr) {
        // Each changed area alone: two small changes far apart are two
        // small updates, not the screen between them.
        std::array<SDL_Rect, Framebuffer::kMaxChangedAreas> rects{};
        int count = 0;
        for (const PixelRect& area : areas) {
            const SDL_Rect rect = drawArea(area);
            if (rect.w > 0 && rect.h > 0) rects[static_cast<std::size_t>(count++)] = rect;
        }
        if (count > 0) SDL_UpdateWindowSurfaceRects(window_, rects.data(), count);
    }
}

void SdlBackend::redrawAll() {
    if (window_ == nullptr) return;
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr) return;
    for (std::size_t i = 0; i < mapped_.size(); ++i) {
        const std::uint32_t rgb = kPaletteRgb[i];
        mapped_[i] = SDL_MapRGB(surface_->format, static_cast<Uint8>(rgb >> 16),
                                static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb));
    }
    fit_ = fitPicture(surface_->w, surface_->h, scaling_);
    columnTaps_ = sharpTaps(fit_.w, Framebuffer::kWidth, fit_.step);
    rowTaps_ = sharpTaps(fit_.h, Framebuffer::kHeight, fit_.step);
    // Black only around the picture: the picture covers the rest, and one
    // pass over a full-screen surface less brings the first picture sooner.
    if (fit_.w > 0 && fit_.h > 0) {
        const int right = fit_.x + fit_.w;
        const int bottom = fit_.y + fit_.h;
        const std::array<SDL_Rect, 4> borders{{{0, 0, surface_->w, fit_.y},
                                               {0, bottom, surface_->w, surface_->h - bottom},
                                               {0, fit_.y, fit_.x, fit_.h},
                                               {right, fit_.y, surface_->w - right, fit_.h}}};
        for (const SDL_Rect& border : borders) {
            if (border.w > 0 && border.h > 0) SDL_FillRect(surface_, &border, mapped_[0]);
        }
    } else {
        SDL_FillRect(surface_, nullptr, mapped_[0]);
    }
    drawArea({0, 0, Framebuffer::kWidth, Framebuffer::kHeight});
    drawn_ = {surface_->w, surface_->h};
    if (x11_) drawnFrom_ = x11_->nextRequest();
    SDL_UpdateWindowSurface(window_);
}

SDL_Rect SdlBackend::drawArea(PixelRect area) {
    if (surface_ == nullptr || shown_ == nullptr || fit_.w <= 0 || fit_.h <= 0 || area.empty()) return {0, 0, 0, 0};
    constexpr int kW = Framebuffer::kWidth;
    // The window pixels that show a picture pixel of the area, alone or blended.
    const auto span = [](const std::vector<SharpTap>& taps, int from, int to) {
        const auto lo = std::partition_point(taps.begin(), taps.end(), [&](const SharpTap& t) {
            return t.first + (t.weight > 0 ? 1 : 0) < from;
        });
        const auto hi = std::partition_point(lo, taps.end(), [&](const SharpTap& t) { return t.first < to; });
        return std::pair{static_cast<int>(lo - taps.begin()), static_cast<int>(hi - taps.begin())};
    };
    const auto [x0, x1] = span(columnTaps_, area.x0, area.x1);
    const auto [y0, y1] = span(rowTaps_, area.y0, area.y1);
    if (x0 >= x1 || y0 >= y1) return {0, 0, 0, 0};
    const int bytes = surface_->format->BytesPerPixel;
    const std::uint8_t* pixels = shown_->data();
    const auto put = [bytes](std::uint8_t*& out, std::uint32_t value) {
        if (bytes == 4) {
            std::memcpy(out, &value, 4);
        } else {
            std::memcpy(out, &value, static_cast<std::size_t>(bytes));  // little-endian
        }
        out += bytes;
    };
    SDL_LockSurface(surface_);
    auto* base = static_cast<std::uint8_t*>(surface_->pixels);
    std::uint8_t* previous = nullptr;
    SharpTap previousRow{-1, 0};
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* row = base + static_cast<std::ptrdiff_t>(fit_.y + y) * surface_->pitch +
                            static_cast<std::ptrdiff_t>(fit_.x + x0) * bytes;
        const SharpTap ty = rowTaps_[static_cast<std::size_t>(y)];
        if (ty == previousRow) {
            // Scaled up: the row repeats the one above.
            std::memcpy(row, previous, static_cast<std::size_t>(x1 - x0) * bytes);
            continue;
        }
        const std::uint8_t* top = pixels + static_cast<std::ptrdiff_t>(ty.first) * kW;
        const std::uint8_t* bottom = ty.weight > 0 ? top + kW : top;
        std::uint8_t* out = row;
        for (int x = x0; x < x1; ++x) {
            const SharpTap tx = columnTaps_[static_cast<std::size_t>(x)];
            const int right = tx.weight > 0 ? tx.first + 1 : tx.first;
            const int a = top[tx.first] & 15;
            const int b = top[right] & 15;
            const int c = bottom[tx.first] & 15;
            const int d = bottom[right] & 15;
            if (a == b && a == c && a == d) {
                put(out, mapped_[static_cast<std::size_t>(a)]);
                continue;
            }
            // Between picture pixels of different colours: the smooth step.
            std::uint32_t rgb = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                const auto channel = [&](int colour) {
                    return static_cast<int>((kPaletteRgb[static_cast<std::size_t>(colour)] >> shift) & 0xFF);
                };
                const int upper = channel(a) * (256 - tx.weight) + channel(b) * tx.weight;
                const int lower = channel(c) * (256 - tx.weight) + channel(d) * tx.weight;
                const int value = (upper * (256 - ty.weight) + lower * ty.weight + 32768) >> 16;
                rgb |= static_cast<std::uint32_t>(value) << shift;
            }
            put(out, SDL_MapRGB(surface_->format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                                static_cast<Uint8>(rgb)));
        }
        previous = row;
        previousRow = ty;
    }
    SDL_UnlockSurface(surface_);
    return {fit_.x + x0, fit_.y + y0, x1 - x0, y1 - y0};
}

void SdlBackend::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            throw ProgramExit{0};
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    throw ProgramExit{0};
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // A new size: a new surface, the picture centred again.
                    // The size it was drawn at already needs nothing.
                    if (presented_ && (event.window.data1 != drawn_.x || event.window.data2 != drawn_.y)) {
                        redrawAll();
                    }
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    keys_.focusGained();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    // On X each exposed part comes as an event of its own.
                    if (presented_ && surface_ != nullptr && !(x11_ && x11_->active())) {
                        SDL_UpdateWindowSurface(window_);
                    }
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            if (keys_.keyDown(event.key.keysym.scancode, event.key.keysym.sym, event.key.keysym.mod,
                              event.key.repeat != 0)) {
                toggleFullScreen();
            }
            break;
        case SDL_KEYUP:
            keys_.keyUp();
            break;
        case SDL_TEXTINPUT:
            keys_.text(event.text.text);
            break;
        case SDL_SYSWMEVENT:
            if (!x11_) break;
            // Destroyed from outside: the game ends as when it is closed.
            if (x11_->destroyed(event)) throw ProgramExit{0};
            if (const auto size = x11_->resized(event)) {
                screenResized(*size);
            } else if (const auto part = x11_->exposed(event, drawnFrom_); part && presented_ && surface_ != nullptr) {
                // Uncovered again: the surface still holds the picture there.
                SDL_UpdateWindowSurfaceRects(window_, &*part, 1);
            }
            break;
        default:
            break;
    }
}

void SdlBackend::toggleFullScreen() {
    if (window_ == nullptr) return;
    const bool wanted = !fullScreen_;
    if (managed_ && fullScreenUntold_) {
        // The full screen SDL does not know of ends as it began; from then
        // on SDL switches.
        x11_->endFullScreen();
        fullScreenUntold_ = false;
    } else if (managed_) {
        // Covering the screen first also makes full screen work with a
        // window manager that carries out no full-screen request.
        if (wanted) coverScreen();
        if (SDL_SetWindowFullscreen(window_, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return;
    } else if (wanted) {
        coverScreen();
    }
    fullScreen_ = wanted;
    if (!fullScreen_) placeWindowed();
    SDL_ShowCursor(fullScreen_ ? SDL_DISABLE : SDL_ENABLE);
    // The size may stay the same (a window as large as the screen), so no
    // size event need come: draw it all now.
    if (presented_) redrawAll();
}

void SdlBackend::coverScreen() {
    SDL_SetWindowPosition(window_, screen_.x, screen_.y);
    SDL_SetWindowSize(window_, screen_.w, screen_.h);
}

void SdlBackend::placeWindowed() {
    const int w = windowedScale_ * Framebuffer::kWidth;
    const int h = windowedScale_ * Framebuffer::kHeight;
    SDL_SetWindowSize(window_, w, h);
    if (managed_) {
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    } else {
        // SDL's own idea of the screen does not follow xrandr.
        SDL_SetWindowPosition(window_, screen_.x + std::max(0, (screen_.w - w) / 2),
                              screen_.y + std::max(0, (screen_.h - h) / 2));
    }
}

void SdlBackend::screenResized(SDL_Point size) {
    if (size.x == screen_.w && size.y == screen_.h) return;
    screen_ = {0, 0, size.x, size.y};
    // A window manager refits full screen itself; without one the window
    // is made to cover the new screen, and the window's scale fits it.
    if (managed_ || window_ == nullptr) return;
    windowedScale_ = windowScale(size.x, size.y);
    if (fullScreen_) coverScreen();
}

void SdlBackend::waitUntil(PitCycles deadline, const std::function<bool()>& wakeWhen) {
    for (;;) {
        if (const int number = pendingSignal(); number != 0) throw ProgramExit{128 + number};
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle(event);
        // A keypad key whose text did not come with it is its cursor key.
        keys_.settle();
        if (const int number = pendingSignal(); number != 0) throw ProgramExit{128 + number};
        if (wakeWhen && wakeWhen()) return;
        const PitCycles left = deadline - now();
        if (left <= 0) return;
        // One sleep to the deadline: input and signals wake it earlier.
        // Rounded up, so the wait never wakes early and spins.
        const PitCycles longest = static_cast<PitCycles>(kLongestSleepMs) * kPitHz / 1000;
        const int ms = left >= longest ? kLongestSleepMs
                                       : static_cast<int>((left * 1000 + kPitHz - 1) / kPitHz);
        if (SDL_WaitEventTimeout(&event, ms)) handle(event);
    }
}

void SdlBackend::playTones(std::span<const TonePart> parts) { audio_.play(parts); }

void SdlBackend::silence() { audio_.silence(); }

void SdlBackend::setTitle(const std::string& title) {
    if (window_ != nullptr) SDL_SetWindowTitle(window_, title.c_str());
}

void SdlBackend::restoreDisplay() {
    if (window_ == nullptr) return;
    x11_.reset();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    surface_ = nullptr;
    SDL_ShowCursor(SDL_ENABLE);
}

}  // namespace vexa
