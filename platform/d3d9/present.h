// Inside the device stand-in: IDirect3DDevice9::Present, the one part of the device that
// talks to SDL. Stretches the back buffer over the client area of the window's SDL
// window surface and paces presents to the display refresh.
#pragma once

#include "d3d9/standin.h"
#include "win32/types.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace standin::d3d9 {

// Holds presents to at most one per display refresh with a steady-clock deadline.
class PresentPacer {
public:
    // Waits until the next refresh is due; refresh_hz > 0.
    void wait(double refresh_hz);

private:
    std::chrono::steady_clock::time_point next_{};
    bool started_ = false;
};

// Rewrites the n pixels as they show (see LazyClear), at the speed of a copy.
void resolve_lazy_clear(std::uint32_t* pixels, std::size_t n, const LazyClear& lazy);

// Whether set_present_immediately(true), set_present_skipped(true) are in force.
bool present_immediately();
bool present_skipped();

// Tells the observer of set_present_observer, if any, that a Present succeeded.
void notify_present();

// Shows source in the window: D3DERR_INVALIDCALL when the window (or its SDL window) is
// gone, D3D_OK with nothing shown when its client area is empty. With a pacer, first
// waits out the refresh interval.
HRESULT present_back_buffer(HWND window, const PixelRect& source, const LazyClear& lazy,
                            PresentPacer* pacer);

} // namespace standin::d3d9
