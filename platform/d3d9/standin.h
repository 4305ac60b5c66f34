// Inside the stand-in only: the software device's test interface, the controls and readings
// that the platform has no call for, used by tests, tools and benchmarks. Not part of the
// seam; the product's own paths read none of it but the switches below.
#pragma once

#include "d3d9/box.h"
#include "d3d9/d3d9.h"

#include <cstdint>

namespace standin::d3d9 {

// Objects of the device stand-in alive now: Direct3D objects, devices, vertex
// buffers and surfaces. Zero once everything made has been released.
long live_objects();

// When on, CreateDevice makes no device and returns D3DERR_OUTOFVIDEOMEMORY, as when
// memory runs out; for tests of a program's start failures. Off at start.
void set_devices_refused(bool on);

// When on, every device is lost, as after a display-mode change, a driver reset or a locked
// session: Present, TestCooperativeLevel and Reset return D3DERR_DEVICELOST, and Clear and
// DrawPrimitive succeed and draw nothing. When turned off, a lost device can be reset:
// TestCooperativeLevel says D3DERR_DEVICENOTRESET, and Present D3DERR_DEVICELOST, until a
// Reset succeeds. Off at start.
void set_devices_lost(bool on);
bool devices_lost();

// When on, every Present returns without waiting for the display refresh, whatever
// the presentation interval; for tools, tests and benchmarks that run the program's
// own device setup (which asks for the default interval). Off at start.
void set_present_immediately(bool on);
bool present_immediately();

// Called at the end of every Present that succeeded, so tests and tools can watch the
// frames of the program's own loop; a null observer stops it. None at start.
using PresentObserver = void (*)(void* context);
void set_present_observer(PresentObserver observer, void* context);
void notify_present();

// What a device's last flush drew and its last Present sent, read from what the device
// keeps for itself: tiles of the back buffer, those the flush drew (whole or in part), and
// the client-area rectangles and pixels the picture rewrote. Zero for what is not one of
// the stand-in's devices.
struct FrameReading {
    int tiles = 0;
    int tiles_drawn = 0;
    int rectangles = 0;
    long long pixels = 0;
};
FrameReading last_frame(IDirect3DDevice9* device);

// The device's memories of the frames before, each of which can be switched off for one
// device: for tests that compare a device with one that draws every frame from nothing, and
// for benchmarks that weigh what each memory saves. A new device has them all (unless the
// build says otherwise: WIRELETTER_D3D9_MEMORIES); a Reset keeps what was set and forgets what they
// held.
enum Memories : unsigned {
    kCallMemory = 1,     // a draw call whose inputs are the last scene's takes its commands again
    kTileComparison = 2, // a command equal to the last scene's changes nothing: tiles not drawn
    kDamage = 4,         // Present sends only what changed, while the window shows the last picture
    kAllMemories = 7,
};
void set_memories(IDirect3DDevice9* device, unsigned memories);

// The scaling Present applies, as the platform's runtime presents: bilinear, pixel centres,
// the edges clamped. Destination x samples u = (x + 0.5)·sw/dw - 0.5, kept to [0, sw - 1]
// and rounded to 1/256 (halves up), mixing columns i and i + 1 as
// (a·(256 - f) + b·f + 128) / 256 in each byte, rows first; the same size is a plain copy.
void stretch(const PixelRect& source, const PixelRect& destination);

} // namespace standin::d3d9
