// Inside the device stand-in: the back buffer and the surface that shows it
// (IDirect3DDevice9::GetBackBuffer; IDirect3DSurface9 GetDesc, LockRect, UnlockRect).
#pragma once

#include "d3d9/pages.h"
#include "d3d9/refcount.h"
#include "d3d9/standin.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace standin::d3d9 {

// The colour pixels of a device: X8R8G8B8, row-major, width pixels per row. The unused
// top byte of every pixel the device writes is 0xFF.
struct BackBuffer {
    BackBuffer(int w, int h, D3DFORMAT f)
        : width(w), height(h), format(f), pixels(static_cast<std::size_t>(w) * h, 0xFF000000u)
    {
    }
    int width;
    int height;
    D3DFORMAT format; // as the device was asked for: X8R8G8B8 or A8R8G8B8
    std::vector<std::uint32_t, HugePages<std::uint32_t>> pixels;
    // LockRect hands out the pixels for writing: the device then no longer knows what
    // they hold until a full Clear made while no lock is open.
    int open_locks = 0;
    bool exposed = false;
    // While the device alone writes the pixels, a whole Clear only records its colour and
    // a new tag, and the device writes the tag into the top byte of every pixel it draws
    // until the next one: every other pixel shows the Clear's colour. Present resolves the
    // pixels while it copies them anyway; resolve() does it in place, and ends it.
    LazyClear lazy;
    int lazy_clears = 0; // tags handed out since the pixels were last all 0xFF on top

    void resolve();
};

// A surface over the back buffer. It shares the pixels, so it stays usable after the
// device that gave it is gone.
class Surface final : public RefCounted<IDirect3DSurface9> {
public:
    explicit Surface(std::shared_ptr<BackBuffer> pixels) : buffer_(std::move(pixels)) {}
    ~Surface() override;

    HRESULT STDMETHODCALLTYPE GetDesc(D3DSURFACE_DESC* desc) override;
    // A rectangle must lie inside the surface and not be empty; one lock at a time.
    HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect,
                                       DWORD flags) override;
    HRESULT STDMETHODCALLTYPE UnlockRect() override;

private:
    std::shared_ptr<BackBuffer> buffer_;
    bool locked_ = false;
};

} // namespace standin::d3d9
