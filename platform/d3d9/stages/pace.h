// Inside the device stand-in: the pace stage of IDirect3DDevice9::Present, at most one
// present per display refresh (D3DPRESENT_INTERVAL_DEFAULT and ONE): the display's own
// pacing where the window layer has one (a browser's animation frames), else a deadline on
// the steady clock at the display's refresh rate.
#pragma once

#include "win32/types.h"

#include <chrono>

namespace standin::d3d9 {

// Where pacers read the time, how they sleep, and how they ask a window's display refresh
// in Hz: the steady clock, the thread's sleep and the window layer
// (win32::display_refresh_rate), unless a test puts its own in place to watch the
// deadlines without waiting for them.
struct PacerClock {
    std::chrono::steady_clock::time_point (*now)();
    void (*sleep_until)(std::chrono::steady_clock::time_point deadline);
    double (*refresh_rate)(HWND window);
};

// Puts `clock` in place for every pacer, the devices' included; null puts the real one
// back. The clock must outlive its use.
void set_pacer_clock(const PacerClock* clock);

class PresentPacer {
public:
    // Before a present into the window with the device's presentation interval: waits for
    // the next refresh, unless the interval is IMMEDIATE or set_present_immediately is on.
    void pace(HWND window, UINT interval);
    // Waits until the next refresh is due at the window's display's refresh rate, asked
    // again each second or when the window changes.
    void wait_for(HWND window);
    // The same at a refresh rate of refresh_hz > 0.
    void wait(double refresh_hz);

private:
    std::chrono::steady_clock::time_point next_{};
    bool started_ = false;
    HWND window_ = nullptr;
    double rate_ = 60.0;
    int until_asked_ = 0; // waits before the rate is asked again
};

} // namespace standin::d3d9
