// SPDX-License-Identifier: GPL-2.0-or-later
// A library that tools/measure-desktop preloads into the program: it logs
// every update of an SDL window surface (time, areas, pixels) to the file
// that VEXA_PRESENT_LOG names, then passes the call on to SDL. Figures only.
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void logUpdate(int areas, long pixels) {
    static std::FILE* log = [] {
        const char* path = std::getenv("VEXA_PRESENT_LOG");
        return path != nullptr ? std::fopen(path, "a") : nullptr;
    }();
    if (log == nullptr) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::fprintf(log, "%lld %d %ld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, areas,
                 pixels);
    std::fflush(log);
}

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
    static const auto forward = next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window, &w, &h);
    logUpdate(1, static_cast<long>(w) * h);
    return forward(window);
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    static const auto forward = next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
    long pixels = 0;
    for (int i = 0; i < count; ++i) pixels += static_cast<long>(rects[i].w) * rects[i].h;
    logUpdate(count, pixels);
    return forward(window, rects, count);
}
