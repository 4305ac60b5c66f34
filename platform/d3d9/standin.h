// Inside the stand-in only: controls and readings of the software device that the
// platform has no call for, used by tests, tools and benchmarks. Not part of the seam.
#pragma once

#include <cstdint>

namespace standin::d3d9 {

// Objects of the device stand-in alive now: Direct3D objects, devices, vertex
// buffers and surfaces. Zero once everything made has been released.
long live_objects();

// When on, CreateDevice makes no device and returns D3DERR_OUTOFVIDEOMEMORY, as when
// memory runs out; for tests of a program's start failures. Off at start.
void set_devices_refused(bool on);

// When on, every Present returns without waiting for the display refresh, whatever
// the presentation interval; for tools, tests and benchmarks that run the program's
// own device setup (which asks for the default interval). Off at start.
void set_present_immediately(bool on);

// When on, every Present checks its call and returns D3D_OK without showing anything
// (nor telling the observer below); for benchmarks that time a frame without its
// Present. Off at start.
void set_present_skipped(bool on);

// Called at the end of every Present that succeeded, so tests and tools can watch the
// frames of the program's own loop; a null observer stops it. None at start.
using PresentObserver = void (*)(void* context);
void set_present_observer(PresentObserver observer, void* context);

// When on, the device draws every tile that has anything to draw at every Present and
// sends the whole client area, as if nothing were known about the last frame: the
// reference that tests and benchmarks compare the tiled frame with. Off at start.
void set_full_frames(bool on);

// What Presents have sent to windows since the process started: client-area pixels
// rewritten and rectangles handed to the window layer.
struct PresentFigures {
    long long presents = 0; // that showed something (not skipped, not minimised)
    long long pixels = 0;
    long long rectangles = 0;
};
PresentFigures present_figures();

// What the devices' tiles have cost since the process started: tiles drawn, and tiles
// kept because what they hold is what drawing them again would give.
struct TileFigures {
    long long drawn = 0;
    long long kept = 0;
};
TileFigures tile_figures();

// A block of 32-bit X8R8G8B8 pixels; pitch in bytes.
struct PixelRect {
    std::uint32_t* pixels;
    int width;
    int height;
    int pitch;
};

// The scaling Present applies: every destination pixel (x, y) shows the source
// pixel (floor((x + 0.5) * sw / dw), floor((y + 0.5) * sh / dh)), nearest sampling.
void stretch(const PixelRect& source, const PixelRect& destination);

} // namespace standin::d3d9
