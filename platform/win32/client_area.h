// Inside the stand-in only: what the software device's Present asks of a window, so that the
// device itself never talks to a display. The window layer's backend implements it: SDL's
// window surface on Linux, the page's canvas in a browser. Not part of the seam.
#pragma once

#include "win32/types.h"

#include <cstdint>

namespace standin::win32 {

// A window's client area as memory to draw into: X8R8G8B8 pixels, row-major, `pitch` bytes
// from one row to the next. `picture` is the number of the picture the window shows: what
// the last show_client_rects recorded, or 0 once the window system may have lost it (an
// expose, a resize, a restore, a new surface), or before anything was shown.
struct ClientPixels {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    std::uint64_t picture = 0;
};

enum class Client {
    ready, // `pixels` may be drawn into
    empty, // minimised, or of no size: nothing to draw into, nothing lost by not drawing
    gone,  // not a live window, or the display gives it nothing to draw into
};

// The window's client area, after taking what the window system has said of the window so
// far: a size change or an expose that came while the device waited is seen here. The
// pixels hold what was last shown there, unless `picture` is 0.
Client client_pixels(HWND window, ClientPixels& out);

// A rectangle of the client area: columns [left, right), rows [top, bottom).
struct ClientRect {
    int left, top, right, bottom;
};

enum class Shown {
    kept,   // on the screen, and the window now shows `picture`
    lost,   // on the screen, but the window system lost some of it meanwhile: send it all again
    failed, // not shown
};

// Puts the rectangles of the pixels client_pixels gave on the screen, and records that the
// window shows `picture` (non-zero) unless what it showed was lost while they were sent.
Shown show_client_rects(HWND window, const ClientRect* rects, int count, std::uint64_t picture);

// Where the display paces drawing itself (a browser's animation frames), waits for its next
// refresh and returns true. Elsewhere returns false at once: the device paces its presents
// itself, at display_refresh_rate.
bool wait_for_display_refresh(HWND window);

// The refresh rate of the window's display in Hz; 60 where it does not say, or when the
// window is gone.
double display_refresh_rate(HWND window);

} // namespace standin::win32
