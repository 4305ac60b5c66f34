// Inside the device stand-in: the back buffer and the surface that shows it
// (IDirect3DDevice9::GetBackBuffer; IDirect3DSurface9 GetDesc, LockRect, UnlockRect).
#pragma once

#include "d3d9/pages.h"
#include "d3d9/raster.h"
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
    // What the device has recorded but not yet drawn into the pixels: finish() draws it.
    // Null when nothing is pending or the device is gone.
    struct Pending {
        virtual void finish() = 0;

    protected:
        ~Pending() = default;
    };
    Pending* pending = nullptr;
    int open_locks = 0;
    int writable_locks = 0; // locks without D3DLOCK_READONLY
    // The pixels handed out for writing since the device last took them (take_written).
    PixelBox written{0, 0, 0, 0};

    void finish_pending()
    {
        if (pending != nullptr) {
            pending->finish();
        }
    }
    void add_written(const RECT& area);
    // The pixels handed out for writing since the last call; they stay handed out while
    // a lock for writing is open, so the next call names them again.
    PixelBox take_written();
};
// A surface over the back buffer. It shares the pixels, so it stays usable after the
// device that gave it is gone.
class Surface final : public RefCounted<IDirect3DSurface9> {
public:
    explicit Surface(std::shared_ptr<BackBuffer> pixels) : buffer_(std::move(pixels)) {}
    ~Surface() override;

    HRESULT STDMETHODCALLTYPE GetDesc(D3DSURFACE_DESC* desc) override;
    // A rectangle must lie inside the surface and not be empty; one lock at a time. The
    // pixels are the frame as drawn: what the device has recorded is drawn first.
    HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect,
                                       DWORD flags) override;
    HRESULT STDMETHODCALLTYPE UnlockRect() override;

private:
    std::shared_ptr<BackBuffer> buffer_;
    bool locked_ = false;
    bool writable_ = false;
    RECT area_{};
};

} // namespace standin::d3d9
