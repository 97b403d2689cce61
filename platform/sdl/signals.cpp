// SPDX-License-Identifier: GPL-2.0-or-later
// The signal thread: sigwait for SIGINT, SIGTERM and SIGHUP, then an SDL
// event that wakes the wait; the end of the process when nothing answers.
#include "platform/sdl/signals.h"

#include <SDL2/SDL.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <exception>
#include <mutex>
#include <thread>

namespace vexa {

namespace {

std::atomic<int> gSignal{0};
// How many SignalEndsAtOnce live.
std::atomic<int> gAtOnce{0};
// Guards pushing the wake-up event against SDL starting or stopping.
std::mutex gWakeMutex;
bool gWakeSdl = false;

// Time for the program to end itself after a signal. A clean end takes a few
// milliseconds; a program still there after this is stuck in a call that
// does not return (an X server that stopped answering), so the process ends
// here with the same status, and the system closes its window and sound.
constexpr std::chrono::milliseconds kGrace{500};

[[noreturn]] void endNow(int number) { _exit(128 + number); }

}  // namespace

bool installSignalHandlers(std::string& why) {
    sigset_t taken;
    sigemptyset(&taken);
    bool any = false;
    for (int number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old {};
        sigaction(number, nullptr, &old);
        // Started with the signal ignored (nohup, a background job): keep it so.
        if (old.sa_handler == SIG_IGN) continue;
        sigaddset(&taken, number);
        any = true;
    }
    if (!any) return true;
    // Blocked here before SDL makes its threads, which inherit the mask,
    // so only the thread below receives them. A handler could not wake
    // SDL's wait (nothing SDL offers is safe in a handler); this thread
    // can, and the wait then sleeps without a timeout of its own.
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &taken, &before);
    try {
        std::thread([taken] {
            int number = 0;
            while (sigwait(&taken, &number) != 0) {
            }
            gSignal = number;
            if (gAtOnce > 0) endNow(number);
            {
                const std::lock_guard<std::mutex> lock(gWakeMutex);
                if (gWakeSdl) {
                    SDL_Event wake{};
                    wake.type = SDL_USEREVENT;
                    SDL_PushEvent(&wake);
                }
            }
            std::this_thread::sleep_for(kGrace);
            endNow(number);
        }).detach();
    } catch (const std::exception& error) {
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        why = error.what();
        return false;
    }
    return true;
}

void wakeOnSignal(bool on) {
    const std::lock_guard<std::mutex> lock(gWakeMutex);
    gWakeSdl = on;
}

int pendingSignal() { return gSignal; }

SignalEndsAtOnce::SignalEndsAtOnce() {
    ++gAtOnce;
    // Noted just before: the signal thread has passed its own check.
    if (const int number = gSignal; number != 0) endNow(number);
}

SignalEndsAtOnce::~SignalEndsAtOnce() { --gAtOnce; }

}  // namespace vexa
