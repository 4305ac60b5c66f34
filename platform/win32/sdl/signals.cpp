// SIGINT and SIGTERM: a lock-free flag set by the handler, which is all a handler may
// safely do, and a post on a semaphore (safe too) that starts the deadline. The queue turns
// the flag into WM_CLOSE once a window exists; waits with a bound stop early when it is
// set, so a signal never waits out a bound. Where the close cannot run (a display server
// that does not answer holds the program in a call of its own), the deadline ends the
// process with 128 + the signal's number, saying so: a signal is never ignored.
#include "win32/signals.h"
#include "win32/sdl/layer.h"

#include <semaphore.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

std::atomic<bool> signalled{false};
std::atomic<int> first_signal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "a signal handler may only touch lock-free flags");

// How long after the first signal the process may still be closing in the usual way.
constexpr long deadline_ms = 800;

struct Deadline {
    sem_t started;
    std::atomic<bool> armed{false};
    // The program's name for the line, copied when its first window is made.
    char name[128] = {};
    std::atomic<bool> named{false};
};

Deadline deadline;

void note_close_signal(int signal)
{
    int none = 0;
    first_signal.compare_exchange_strong(none, signal);
    signalled.store(true);
    if (deadline.armed.load()) {
        sem_post(&deadline.started);
    }
}

// The deadline's own thread: it sleeps on the semaphore until a signal comes, then gives
// the close its time and ends the process if it is still there.
void watch_deadline()
{
    while (sem_wait(&deadline.started) != 0) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(deadline_ms));
    if (!deadline.armed.load()) {
        return; // the process is ending in the usual way
    }
    const int signal = first_signal.load();
    const char* name = deadline.named.load() ? deadline.name : "";
    char line[320];
    const int length = std::snprintf(
        line, sizeof line,
        "%s%sthe window did not close within %ld ms of %s; ending with exit code %d\n", name,
        *name ? ": " : "", deadline_ms, signal == SIGINT ? "SIGINT" : "SIGTERM", 128 + signal);
    const ssize_t written =
        write(STDERR_FILENO, line, static_cast<size_t>(std::clamp(length, 0, 319)));
    static_cast<void>(written);
    _exit(128 + signal);
}

// At the process's usual end the deadline has nothing left to guard: the exit handlers
// (a leak check among them) take the time they take.
void disarm_deadline()
{
    deadline.armed.store(false);
}

void take_over(int signal)
{
    struct sigaction previous = {};
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
        return;
    }
    struct sigaction action = {};
    action.sa_handler = note_close_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

} // namespace

namespace standin::win32 {

void close_windows_on_signals()
{
    static bool watching = false;
    if (!watching && sem_init(&deadline.started, 0, 0) == 0) {
        watching = true;
        // Its signals go to the program's own thread, whose waits they cut short.
        sigset_t all;
        sigset_t before;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &before);
        std::thread(watch_deadline).detach();
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        deadline.armed.store(true);
        std::atexit(disarm_deadline);
    }
    take_over(SIGINT);
    take_over(SIGTERM);
    // SDL would put its own handlers only where it finds the default ones; these are
    // the process's, and SDL is told so.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

} // namespace standin::win32

namespace standin::win32::detail {

bool close_signalled()
{
    return signalled.load();
}

bool take_close_signal()
{
    return signalled.exchange(false);
}

void name_program(const char* name)
{
    if (deadline.named.load() || name == nullptr) {
        return;
    }
    std::strncpy(deadline.name, name, sizeof deadline.name - 1);
    deadline.named.store(true);
}

} // namespace standin::win32::detail
