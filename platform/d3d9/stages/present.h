// Inside the device stand-in: the present stage of IDirect3DDevice9::Present. The back
// buffer is stretched over the client area that the window layer hands out
// (win32/client_area.h). Only what changed since the device last showed it (damage.h, which
// the flush writes and the device's Present hands here to read) is sent when the window
// still shows the device's last picture; else all of it.
#pragma once

#include "d3d9/stages/damage.h"
#include "win32/client_area.h"

#include <array>
#include <cstdint>

namespace standin::d3d9 {

class Presenter {
public:
    // Shows the back buffer in the window, only what the damage holds when the window still
    // shows this device's last picture, all of it when not or when there is no damage;
    // `sent` says whether the picture went out. D3DERR_INVALIDCALL when the window is gone,
    // D3D_OK with nothing shown when its client area is empty.
    HRESULT present(HWND window, const PixelRect& back_buffer, const Damage* damage, bool& sent);

    // The client-area rectangles the last picture rewrote.
    const win32::ClientRect* sent() const { return rects_.data(); }
    int sent_count() const { return sent_; }

private:
    int stretch_boxes(const win32::ClientPixels& client, const PixelRect& back_buffer, int boxes);
    win32::Shown send(HWND window, const win32::ClientPixels& client, const PixelRect& back_buffer,
                      const Damage* damage, std::uint64_t picture);

    std::uint64_t picture_ = 0; // the last picture this device sent to a window, 0 for none
    std::array<PixelBox, Damage::kRectangles> boxes_{};
    std::array<win32::ClientRect, Damage::kRectangles> rects_{};
    int sent_ = 0;
};

} // namespace standin::d3d9
