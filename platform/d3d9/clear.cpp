// IDirect3DDevice9::Clear: fills the back buffer and the depth buffer, whole or in
// rectangles clipped to the viewport.
#include "d3d9/device.h"

#include <algorithm>
#include <cstring>

namespace standin::d3d9 {
namespace {

// Fills n values at memset speed: memset itself when every byte of the value is the
// same, else a short run filled by hand and then copied onto itself in doubling blocks
// (large memcpy runs as fast as memset; a plain loop of 32-bit stores does not).
template <typename T> void fill_fast(T* out, std::size_t n, T value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if (std::all_of(bytes, bytes + sizeof(T), [&](unsigned char b) { return b == bytes[0]; })) {
        std::memset(out, bytes[0], n * sizeof(T));
        return;
    }
    const std::size_t seed = std::min<std::size_t>(n, 64);
    std::fill(out, out + seed, value);
    for (std::size_t done = seed; done < n;) {
        const std::size_t block = std::min(done, n - done);
        std::memcpy(out + done, out, block * sizeof(T));
        done += block;
    }
}

} // namespace

// A whole Clear of the depth with the value of the last one fills only the spans touched
// since; any other fills everything. Either way the buffer then holds the value throughout.
void Device::clear_depth(std::uint16_t z)
{
    if (depth_cleared_.known && depth_cleared_.value == z) {
        depth_cleared_.dirty.for_each_run([&](std::size_t offset, std::size_t count) {
            fill_fast(depth_.data() + offset, count, z);
        });
    } else {
        fill_fast(depth_.data(), depth_.size(), z);
    }
    depth_cleared_.known = true;
    depth_cleared_.value = z;
    depth_cleared_.dirty.reset();
}

// The top byte of the colours the device writes: the lazy Clear's tag, else 0xFF.
std::uint32_t Device::colour_top() const
{
    return back_buffer_->lazy.on ? back_buffer_->lazy.tag << 24 : 0xFF000000u;
}

void Device::clear_rect(const D3DRECT& rect, DWORD flags, std::uint32_t colour, std::uint16_t z)
{
    // D3DRECT: x1, y1 inclusive, x2, y2 exclusive, clipped here to the viewport.
    const int width = back_buffer_->width;
    const int left = std::clamp<LONG>(rect.x1, 0, width);
    const int right = std::clamp<LONG>(rect.x2, 0, width);
    const int top = std::clamp<LONG>(rect.y1, 0, back_buffer_->height);
    const int bottom = std::clamp<LONG>(rect.y2, 0, back_buffer_->height);
    if (left >= right || top >= bottom) {
        return;
    }
    // Drawn, as far as a lazy whole Clear is concerned: the pixels carry its tag.
    const std::uint32_t stored = (colour & 0x00FFFFFFu) | colour_top();
    for (int y = top; y < bottom; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * width;
        const std::size_t span = static_cast<std::size_t>(right - left);
        if ((flags & D3DCLEAR_TARGET) != 0) {
            fill_fast(back_buffer_->pixels.data() + row + left, span, stored);
        }
        if ((flags & D3DCLEAR_ZBUFFER) != 0) {
            fill_fast(depth_.data() + row + left, span, z);
        }
    }
    // The rectangle now differs from what a whole Clear left, as a draw would.
    if ((flags & D3DCLEAR_ZBUFFER) != 0) {
        depth_cleared_.dirty.add(top, bottom - 1, left, right);
    }
}

// A whole Clear of the colour is lazy (see BackBuffer) while no LockRect has handed the
// pixels out since the last one; else, and once every kLazyTags Clears so that no tag
// comes round again while pixels still carry it, it fills them all.
void Device::clear_whole(DWORD flags, std::uint32_t colour, std::uint16_t z)
{
    constexpr int kLazyTags = 255; // 0..254; 0xFF on top is every filled pixel's
    if ((flags & D3DCLEAR_TARGET) != 0) {
        BackBuffer& buffer = *back_buffer_;
        if (!buffer.exposed && buffer.lazy_clears < kLazyTags) {
            buffer.lazy = {true, static_cast<std::uint32_t>(buffer.lazy_clears), colour};
            ++buffer.lazy_clears;
        } else {
            fill_fast(buffer.pixels.data(), buffer.pixels.size(), colour);
            buffer.lazy = {};
            buffer.lazy_clears = 0;
            buffer.exposed = buffer.open_locks > 0;
        }
    }
    if ((flags & D3DCLEAR_ZBUFFER) != 0) {
        clear_depth(z);
    }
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
    if ((wants_depth && depth_.empty()) || !(z >= 0.0f && z <= 1.0f)) {
        return D3DERR_INVALIDCALL;
    }
    if ((count > 0) != (rects != nullptr)) {
        return D3DERR_INVALIDCALL; // rectangles and their count come together
    }
    const std::uint32_t colour = 0xFF000000u | color;
    const std::uint16_t depth = quantise_depth(z);
    if (count == 0) {
        clear_whole(flags, colour, depth);
        return D3D_OK;
    }
    for (DWORD i = 0; i < count; ++i) {
        clear_rect(rects[i], flags, colour, depth);
    }
    return D3D_OK;
}

} // namespace standin::d3d9
