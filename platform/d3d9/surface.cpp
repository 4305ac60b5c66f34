/*
 * Lends out the back buffer's own pixels and keeps one box around whatever callers may have
 * changed. A lock has pending drawing finished, then points straight into the shared pixels, so
 * unlocking copies nothing back. A writable lock adds its area to the box on opening and again on
 * closing, since take_written may empty the box after the first lock has closed.
 */
#include "d3d9/surface.h"

#include <algorithm>

namespace standin::d3d9 {

void BackBuffer::add_written(const RECT& area)
{
    const PixelBox box{area.left, area.top, area.right, area.bottom};
    // Zero width means nothing is held yet, as LockRect refuses empty areas. Joining with {0, 0,
    // 0, 0} would stretch the box to the top left corner.
    if (written.left >= written.right) {
        written = box;
        return;
    }
    written = {std::min(written.left, box.left), std::min(written.top, box.top),
               std::max(written.right, box.right), std::max(written.bottom, box.bottom)};
}

PixelBox BackBuffer::take_written()
{
    const PixelBox taken = written;
    // While any writable lock is open the whole box stays, including areas whose locks have
    // closed.
    if (writable_locks == 0) {
        written = {0, 0, 0, 0};
    }
    return taken;
}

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
    desc->Format = buffer_->format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = kUsageRenderTarget;
    desc->Pool = D3DPOOL_DEFAULT;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->MultiSampleQuality = 0;
    desc->Width = static_cast<UINT>(buffer_->width);
    desc->Height = static_cast<UINT>(buffer_->height);
    return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags)
{
    if (lockedRect == nullptr || locked_) {
        return D3DERR_INVALIDCALL;
    }
    RECT area{0, 0, buffer_->width, buffer_->height};
    if (rect != nullptr) {
        const bool inside = rect->left >= 0 && rect->top >= 0 && rect->right <= area.right &&
                            rect->bottom <= area.bottom;
        if (!inside || rect->left >= rect->right || rect->top >= rect->bottom) {
            return D3DERR_INVALIDCALL;
        }
        area = *rect;
    }
    buffer_->finish_pending(); // the caller sees (and may change) what Present would show
    // Counted in pixels: at width 640, left 10 and top 2 give 2 * 640 + 10 = 1290.
    const std::size_t first = static_cast<std::size_t>(area.top) * buffer_->width + area.left;
    lockedRect->Pitch = buffer_->width * 4;
    lockedRect->pBits = buffer_->pixels.data() + first;
    locked_ = true;
    // Kept for UnlockRect, which is given neither the area nor the flags.
    area_ = area;
    writable_ = (flags & D3DLOCK_READONLY) == 0;
    ++buffer_->open_locks;
    if (writable_) {
        ++buffer_->writable_locks;
        buffer_->add_written(area);
    }
    return D3D_OK;
}

HRESULT Surface::UnlockRect()
{
    if (!locked_) {
        return D3DERR_INVALIDCALL;
    }
    locked_ = false;
    --buffer_->open_locks;
    if (writable_) {
        --buffer_->writable_locks;
        buffer_->add_written(area_); // written up to now, perhaps after the device last looked
    }
    return D3D_OK;
}

} // namespace standin::d3d9
