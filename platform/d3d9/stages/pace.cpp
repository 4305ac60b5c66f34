/*
 * Holds presents back to the display's refresh rate. A present first tries the window layer's own
 * refresh wait, and only when that reports false sleeps to a deadline that each pacer keeps for
 * itself. Time, sleep and refresh rate come through one process-wide clock pointer, read afresh at
 * each use.
 */
#include "d3d9/stages/pace.h"

#include "d3d9/d3d9.h"
#include "d3d9/standin.h"
#include "win32/client_area.h"

#include <atomic>
#include <thread>

namespace standin::d3d9 {
namespace {

std::chrono::steady_clock::time_point steady_now()
{
    return std::chrono::steady_clock::now();
}

void steady_sleep_until(std::chrono::steady_clock::time_point deadline)
{
    std::this_thread::sleep_until(deadline);
}

const PacerClock kRealClock{steady_now, steady_sleep_until, win32::display_refresh_rate};

std::atomic<const PacerClock*>& clock_in_place()
{
    static std::atomic<const PacerClock*> clock{nullptr}; // null: kRealClock
    return clock;
}

const PacerClock& pacer_clock()
{
    const PacerClock* clock = clock_in_place().load();
    return clock != nullptr ? *clock : kRealClock;
}

} // namespace

void set_pacer_clock(const PacerClock* clock)
{
    clock_in_place().store(clock);
}

void PresentPacer::pace(HWND window, UINT interval)
{
    if (present_immediately() || interval == D3DPRESENT_INTERVAL_IMMEDIATE) {
        return;
    }
    if (!win32::wait_for_display_refresh(window)) {
        wait_for(window);
    }
}

void PresentPacer::wait(double refresh_hz)
{
    using steady = std::chrono::steady_clock;
    // Loaded once, so that the time read and the sleep below use the same clock even if another is
    // put in place meanwhile.
    const PacerClock& clock = pacer_clock();
    const auto period = std::chrono::duration_cast<steady::duration>(
        std::chrono::duration<double>(1.0 / refresh_hz));
    const steady::time_point now = clock.now();
    if (!started_) {
        started_ = true;
        next_ = now + period;
        return;
    }
    if (now < next_) {
        clock.sleep_until(next_);
        next_ += period;
    } else if (now - next_ > period) {
        next_ = now + period; // fell behind by more than a refresh: start again from now
    } else {
        // Steps from the old deadline, not from now, so lateness does not add up: at 50 Hz, 5 ms
        // late leaves 15 ms to the next.
        next_ += period;
    }
}

void PresentPacer::wait_for(HWND window)
{
    if (window != window_ || until_asked_ <= 0) {
        rate_ = pacer_clock().refresh_rate(window);
        window_ = window;
        // Counts waits, not time: 59.94 Hz gives 59 waits, about a second.
        until_asked_ = static_cast<int>(rate_);
    }
    --until_asked_;
    wait(rate_);
}

} // namespace standin::d3d9
