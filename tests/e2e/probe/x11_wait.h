// The probe's waits on its X connection and on other processes: the next event before a
// deadline, and whether a process still runs. Shared by the session's files.
#pragma once

#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/types.h>

namespace probe {

using Clock = std::chrono::steady_clock;

inline int milliseconds_until(Clock::time_point when)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

inline double milliseconds_between(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Takes the next event into `event`, waiting for it until `deadline`; false when none
// came by then.
inline bool next_event(Display* display, Clock::time_point deadline, XEvent& event)
{
    while (XPending(display) == 0) {
        const int left = milliseconds_until(deadline);
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        if (left == 0 || (poll(&connection, 1, left) < 0 && errno != EINTR)) {
            return false;
        }
    }
    XNextEvent(display, &event);
    return true;
}

// Whether process `pid` runs: it exists and has not ended (a zombie not yet reaped has).
inline bool process_runs(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(file, stat)) {
        return false;
    }
    const std::size_t name_end = stat.rfind(')');
    return name_end != std::string::npos && name_end + 2 < stat.size() && stat[name_end + 2] != 'Z';
}

} // namespace probe
