// Inside the device stand-in: the surface that shows a device's back buffer
// (IDirect3DDevice9::GetBackBuffer; IDirect3DSurface9 GetDesc, LockRect, UnlockRect).
#pragma once

#include "d3d9/api/refcount.h"
#include "d3d9/stages/frame.h"

#include <memory>

namespace standin::d3d9 {

// It shares the device's frame, so it stays usable after the device that gave it is gone.
class Surface final : public RefCounted<IDirect3DSurface9> {
public:
    explicit Surface(std::shared_ptr<Frame> frame) : frame_(std::move(frame)) {}
    ~Surface() override;

    HRESULT STDMETHODCALLTYPE GetDesc(D3DSURFACE_DESC* desc) override;
    // A rectangle must lie inside the surface and not be empty; one lock at a time. The
    // pixels are the frame as drawn: what the device has recorded is drawn first.
    HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect,
                                       DWORD flags) override;
    HRESULT STDMETHODCALLTYPE UnlockRect() override;

private:
    std::shared_ptr<Frame> frame_;
    bool locked_ = false;
    bool writable_ = false;
    PixelBox area_{0, 0, 0, 0};
};

} // namespace standin::d3d9
