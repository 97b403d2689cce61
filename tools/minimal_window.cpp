// SPDX-License-Identifier: GPL-2.0-or-later
// The yardstick for the desktop program's start: the smallest usual SDL2
// program that shows a picture, in SDL's own window surface as the desktop
// program does: a window (--window, 640 x 480; --window=N, N times that, as
// large as the desktop program's window) or desktop full screen, filled grey
// with a white frame, drawn about 60 times a second until it is closed.
// Nothing of VEXA in it.
// Usage: vexa_minimal_window [--window[=N]]
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void draw(SDL_Window* window) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 255, 255, 255));
    const SDL_Rect inside{8, 8, surface->w - 16, surface->h - 16};
    SDL_FillRect(surface, &inside, SDL_MapRGB(surface->format, 85, 85, 85));
    SDL_UpdateWindowSurface(window);
}

}  // namespace

int main(int argc, char** argv) {
    const bool windowed = argc > 1 && std::strncmp(argv[1], "--window", 8) == 0;
    const int scale = windowed && argv[1][8] == '=' ? std::max(1, std::atoi(argv[1] + 9)) : 1;
    // SDL's own window surface in the X server's memory, as the desktop
    // program draws: on X11 SDL would otherwise draw through OpenGL where it
    // can, and make the window anew for it (slower to the first picture).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "vexa_minimal_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale, 480 * scale,
                                          windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (window == nullptr) {
        std::fprintf(stderr, "vexa_minimal_window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    // The usual loop: the events, then the picture, at about 60 a second.
    for (bool running = true; running;) {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            if (event.type == SDL_QUIT) running = false;
        }
        draw(window);
        SDL_Delay(16);
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
