// SPDX-License-Identifier: GPL-2.0-or-later
// The signal thread: sigwait for SIGINT and SIGTERM, then an SDL event that
// wakes the wait.
#include "platform/sdl/signals.h"

#include <SDL2/SDL.h>
#include <pthread.h>

#include <atomic>
#include <csignal>
#include <mutex>
#include <thread>

namespace vexa {

namespace {

std::atomic<int> gSignal{0};
// Guards pushing the wake-up event against SDL starting or stopping.
std::mutex gWakeMutex;
bool gWakeSdl = false;

}  // namespace

void installSignalHandlers() {
    static std::once_flag once;
    std::call_once(once, [] {
        sigset_t taken;
        sigemptyset(&taken);
        bool any = false;
        for (int number : {SIGINT, SIGTERM}) {
            struct sigaction old {};
            sigaction(number, nullptr, &old);
            // Started with the signal ignored (nohup, a background job): keep it so.
            if (old.sa_handler == SIG_IGN) continue;
            sigaddset(&taken, number);
            any = true;
        }
        if (!any) return;
        // Blocked here before SDL makes its threads, which inherit the mask,
        // so only the thread below receives them. A handler could not wake
        // SDL's wait (nothing SDL offers is safe in a handler); this thread
        // can, and the wait then sleeps without a timeout of its own.
        pthread_sigmask(SIG_BLOCK, &taken, nullptr);
        std::thread([taken] {
            for (;;) {
                int number = 0;
                if (sigwait(&taken, &number) != 0) continue;
                gSignal = number;
                const std::lock_guard<std::mutex> lock(gWakeMutex);
                if (gWakeSdl) {
                    SDL_Event wake{};
                    wake.type = SDL_USEREVENT;
                    SDL_PushEvent(&wake);
                }
            }
        }).detach();
    });
}

void wakeOnSignal(bool on) {
    const std::lock_guard<std::mutex> lock(gWakeMutex);
    gWakeSdl = on;
}

int pendingSignal() { return gSignal; }

}  // namespace vexa
