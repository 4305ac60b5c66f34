// Inside the device stand-in: IDirect3DDevice9::Present. Stretches the back buffer over the
// client area the window layer hands out (win32/client_area.h), sending only what changed
// since the device last showed it there, and paces presents to the display refresh.
#pragma once

#include "d3d9/raster.h"
#include "d3d9/standin.h"
#include "win32/types.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace standin::d3d9 {

// Where pacers read the time, how they sleep, and how they ask a window's display
// refresh in Hz: the steady clock, the thread's sleep and the window layer
// (win32::display_refresh_rate) unless a test puts its own in place to watch the deadlines without
// waiting for them.
struct PacerClock {
    std::chrono::steady_clock::time_point (*now)();
    void (*sleep_until)(std::chrono::steady_clock::time_point deadline);
    double (*refresh_rate)(HWND window);
};

// Puts `clock` in place for every pacer, the devices' included; null puts the real one
// back. The clock must outlive its use.
void set_pacer_clock(const PacerClock* clock);

// Holds presents to at most one per display refresh with a steady-clock deadline.
class PresentPacer {
public:
    // Waits until the next refresh is due; refresh_hz > 0.
    void wait(double refresh_hz);
    // The same, at the refresh rate of the window's display, asked again each second or
    // when the window changes.
    void wait_for(HWND window);

private:
    std::chrono::steady_clock::time_point next_{};
    bool started_ = false;
    HWND window_ = nullptr;
    double rate_ = 60.0;
    int until_asked_ = 0; // waits before the rate is asked again
};

// What changed in the back buffer since the device last showed it: per tile, row-major, a
// box of pixels (empty when nothing changed there).
struct Damage {
    const PixelBox* tiles;
    int columns;
    int rows;
};

// Whether set_present_immediately(true), set_present_skipped(true), set_full_frames(true)
// are in force.
bool present_immediately();
bool present_skipped();
bool full_frames();

// Tells the observer of set_present_observer, if any, that a Present succeeded.
void notify_present();

// Shows source in the window: D3DERR_INVALIDCALL when the window is gone, D3D_OK with
// nothing shown when its client area is empty. `picture` is the number of the device's last
// picture (0: none yet): when the window still shows it, only the damage is sent; else the
// whole client area. `sent` says whether the window got the frame, which then becomes the
// device's last picture.
HRESULT present_back_buffer(HWND window, const PixelRect& source, const Damage& damage,
                            std::uint64_t& picture, bool& sent);

} // namespace standin::d3d9
