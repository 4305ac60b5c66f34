/*
 * Gives callers direct access to the pixels of the shared frame. LockRect checks the rectangle,
 * remembers it with the access mode, and takes the frame's lock; UnlockRect hands the same two
 * values back to the frame. One flag pairs the calls, so a second lock or a stray unlock is
 * refused.
 */
#include "d3d9/api/surface.h"

namespace standin::d3d9 {

// A surface released while locked gives its lock back.
Surface::~Surface()
{
    if (locked_) {
        UnlockRect();
    }
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (desc == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    constexpr DWORD kUsageRenderTarget = 0x1; // D3DUSAGE_RENDERTARGET
    desc->Format = frame_->format();
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = kUsageRenderTarget;
    desc->Pool = D3DPOOL_DEFAULT;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->MultiSampleQuality = 0;
    desc->Width = static_cast<UINT>(frame_->width());
    desc->Height = static_cast<UINT>(frame_->height());
    return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags)
{
    if (lockedRect == nullptr || locked_) {
        return D3DERR_INVALIDCALL;
    }
    PixelBox area{0, 0, frame_->width(), frame_->height()};
    if (rect != nullptr) {
        const PixelBox asked{rect->left, rect->top, rect->right, rect->bottom};
        // A rectangle that sticks out is refused, not trimmed: on a 640 wide frame, a right edge
        // of 641 intersects to 640 and no longer equals what was asked.
        if (empty(asked) || !(intersect(asked, area) == asked)) {
            return D3DERR_INVALIDCALL;
        }
        area = asked;
    }
    locked_ = true;
    area_ = area;
    writable_ = (flags & D3DLOCK_READONLY) == 0;
    // The pitch is that of a whole frame row at 4 bytes a pixel, also when only part is locked:
    // 2560 for a width of 640.
    lockedRect->Pitch = frame_->width() * 4;
    lockedRect->pBits = frame_->lock(area, writable_);
    return D3D_OK;
}

HRESULT Surface::UnlockRect()
{
    if (!locked_) {
        return D3DERR_INVALIDCALL;
    }
    locked_ = false;
    frame_->unlock(area_, writable_);
    return D3D_OK;
}

} // namespace standin::d3d9
