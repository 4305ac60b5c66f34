// SIGINT and SIGTERM: a lock-free flag set by the handler, which is all a handler may
// safely do. The queue turns it into WM_CLOSE once a window exists; waits with a bound
// stop early when it is set, so a signal never waits out a bound.
#include "win32/signals.h"
#include "win32/layer.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<bool> signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free,
              "a signal handler may only touch a lock-free flag");

void note_close_signal(int)
{
    signalled.store(true);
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

} // namespace standin::win32::detail
