// The program's frame cycle in WebAssembly, for the golden-frame test under node
// (tests/web/golden.mjs): the program's own window, on the window layer's browser backend
// over the test's stand-in page, and its device, presenting without waiting. The test
// queues keys and resizes on the page as a person would make them, then calls
// golden_frame() once a frame and reads the back buffer and the canvas.
#include "app/winmain.h"
#include "d3d9/standin.h"
#include "graphics/device.h"
#include "scene/frame.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <vector>

namespace {

std::vector<std::uint32_t> back_buffer_copy(std::size_t{800} * 600);

} // namespace

extern "C" {

// The window and device, as the program's own start makes them; 0 when both are there.
EMSCRIPTEN_KEEPALIVE int golden_start()
{
    standin::d3d9::set_present_immediately(true);
    return start_program(GetModuleHandleW(nullptr), SW_SHOWDEFAULT) != nullptr ? 0 : 1;
}

// The messages the page's events made, dispatched as the program's loop does, then a frame.
EMSCRIPTEN_KEEPALIVE void golden_frame()
{
    MSG msg = {};
    dispatch_messages(msg);
    draw_frame();
}

// The 800 x 600 back buffer as X8R8G8B8, read back through the device; null on failure.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* golden_back_buffer()
{
    IDirect3DSurface9* surface = nullptr;
    D3DLOCKED_RECT locked = {};
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface)) ||
        FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        if (surface != nullptr) {
            surface->Release();
        }
        return nullptr;
    }
    for (int y = 0; y < 600; ++y) {
        const auto* row = static_cast<const std::uint32_t*>(locked.pBits) + y * locked.Pitch / 4;
        std::copy(row, row + 800, back_buffer_copy.begin() + y * 800);
    }
    surface->UnlockRect();
    surface->Release();
    return back_buffer_copy.data();
}

} // extern "C"
