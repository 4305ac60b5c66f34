// What the benchmarks run on: the program's own window, device and frame cycle
// (ProgramSession), or a bare software device on a window of its own (DeviceSession),
// both presenting immediately. The video driver is whatever SDL_VIDEODRIVER says.
#pragma once

#include "capture/headless_program.h"
#include "graphics/platform.h"

namespace bench {

// The program's window procedure, setup_device and set_projection(800, 600), as WinMain
// does them; torn down as WinMain does at the end.
class ProgramSession {
public:
    bool ready() const;
    HWND window() const { return program_.window(); }
    IDirect3DDevice9* device() const; // the program's own

private:
    HeadlessProgram program_;
};

// An 800 x 600 X8R8G8B8 device with a D16 depth buffer, lighting off and the
// presentation interval IMMEDIATE, on a window of client size width x height, shown
// when `show` says so.
class DeviceSession {
public:
    DeviceSession(int width = 800, int height = 600, bool show = false);
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    bool ready() const { return device_ != nullptr; }
    IDirect3DDevice9* device() const { return device_; }
    HWND window() const { return window_; }

private:
    HWND window_ = nullptr;
    IDirect3D9* direct3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
};

// Another window of client size width x height, shown, for presenting into.
HWND make_window(int width, int height);

// Dispatches every waiting message.
void pump_messages();

// A vertex buffer holding `bytes` bytes copied from `data`; null on failure.
IDirect3DVertexBuffer9* make_buffer(IDirect3DDevice9* d3d, const void* data, UINT bytes);

} // namespace bench
