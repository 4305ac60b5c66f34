// IDirect3DDevice9::Clear: fills the back buffer and the depth buffer, whole or in
// rectangles clipped to the viewport. Both are recorded and filled tile by tile when the
// frame is drawn (frame.h): a whole Clear then costs only the tiles that get drawn.
#include "d3d9/api/device.h"

#include <algorithm>

namespace standin::d3d9 {

void Device::clear_rect(const D3DRECT& rect, DWORD flags, std::uint32_t colour, std::uint16_t z)
{
    // D3DRECT: x1, y1 inclusive, x2, y2 exclusive, clipped here to the viewport.
    const int width = frame_->width();
    const int left = std::clamp<LONG>(rect.x1, 0, width);
    const int right = std::clamp<LONG>(rect.x2, 0, width);
    const int top = std::clamp<LONG>(rect.y1, 0, frame_->height());
    const int bottom = std::clamp<LONG>(rect.y2, 0, frame_->height());
    if (left >= right || top >= bottom) {
        return;
    }
    FillCommand fill;
    fill.box = {left, top, right, bottom};
    fill.flags = flags & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER);
    fill.colour = colour;
    fill.depth = z;
    frame_->fill(fill);
}

// The depth buffer is D16, so there is no stencil to clear. The stored colour keeps
// the RGB bytes and sets the unused top byte to 0xFF.
HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                      DWORD /*stencil*/)
{
    constexpr DWORD kKnown = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
    const bool wants_depth = (flags & D3DCLEAR_ZBUFFER) != 0;
    if (flags == 0 || (flags & ~kKnown) != 0 || (flags & D3DCLEAR_STENCIL) != 0) {
        return D3DERR_INVALIDCALL;
    }
    if ((wants_depth && !frame_->has_depth()) || !(z >= 0.0f && z <= 1.0f)) {
        return D3DERR_INVALIDCALL;
    }
    if ((count > 0) != (rects != nullptr)) {
        return D3DERR_INVALIDCALL; // rectangles and their count come together
    }
    if (lost_) {
        return D3D_OK; // a lost device draws nothing
    }
    const std::uint32_t colour = 0xFF000000u | color;
    const std::uint16_t depth = quantise_depth(z);
    if (count == 0) {
        frame_->clear((flags & D3DCLEAR_TARGET) != 0, colour, wants_depth, depth);
    }
    for (DWORD i = 0; i < count; ++i) {
        clear_rect(rects[i], flags, colour, depth);
    }
    frame_->end_call();
    return D3D_OK;
}

} // namespace standin::d3d9
