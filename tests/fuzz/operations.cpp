// The device fuzzer's operations. Sizes, offsets and counts come through Input::extent,
// so the refusals at 0, at one vertex and at the 32-bit edges are reached quickly.
#include "operations.h"

#include "d3dx9/d3dx9.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz {
namespace {

// A draw of more lines than this reads past the largest buffer an input can make (65535
// bytes, 4095 vertices), so the device must refuse it without drawing: it is not counted
// against the line budget.
constexpr std::uint32_t kSurelyRefused = 4096;

// Takes one byte from the input and wraps it to the four slots, so 6 picks slot 2. Once the input
// has run out the byte reads as 0 and the answer is slot 0.
Slot& slot(Run& run)
{
    return run.slots[run.in.u8() % run.slots.size()];
}

// A tag below 224 gives a signed 16-bit value, so the bytes FF FF become -1. A higher tag picks an
// edge by its low three bits: 229 & 7 is 5, which gives 600.
LONG coordinate(Input& in)
{
    // The literal 2147483648 does not fit a 32-bit int, so the smallest value is spelled as
    // -2147483647 - 1.
    static constexpr LONG kEdges[8] = {-2147483647 - 1, 2147483647, -1, 0, 599, 600, 799, 800};
    const std::uint8_t tag = in.u8();
    return tag < 224 ? static_cast<std::int16_t>(in.u16()) : kEdges[tag & 7];
}

} // namespace

[[noreturn]] void fault(const char* what)
{
    std::fprintf(stderr, "device fuzzer: %s\n", what);
    std::abort();
}

// Works on an empty slot too, and leaves the slot ready for reuse.
void release_slot(Slot& s)
{
    if (s.buffer != nullptr) {
        s.buffer->Release();
    }
    // The data pointer and lock count must go with the buffer, even if it was still locked: a
    // stale pointer would let write_vertices write into memory that may be gone.
    s = Slot{};
}

// Raw floats, the identity with a few entries changed, a camera (view times
// projection, where a point in the eye's plane gets w = 0), or no matrix at all.
void set_transform(Run& run)
{
    static constexpr D3DTRANSFORMSTATETYPE kStates[] = {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION};
    const std::uint8_t which = run.in.u8();
    // Tags from 240 up send an arbitrary 32-bit number as the state, so the device also sees
    // values outside the three named ones.
    const auto state =
        which < 240 ? kStates[which % 3] : static_cast<D3DTRANSFORMSTATETYPE>(run.in.u32());
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    switch (run.in.u8() % 4) {
    case 0:
        for (int i = 0; i < 16; ++i) {
            m.m[i / 4][i % 4] = run.in.f32();
        }
        break;
    case 1:
        // Makes one to four changes. The same entry may be picked twice, and then the later value
        // stands.
        for (int changes = run.in.u8() % 4 + 1; changes > 0; --changes) {
            const int i = run.in.u8() % 16;
            m.m[i / 4][i % 4] = run.in.f32();
        }
        break;
    case 2: {
        // Braced lists read their arguments left to right; a call's arguments would not.
        const D3DXVECTOR3 eye{run.in.f32(), run.in.f32(), run.in.f32()};
        const D3DXVECTOR3 at{run.in.f32(), run.in.f32(), run.in.f32()};
        const D3DXVECTOR3 up{0.0f, 1.0f, 0.0f};
        const float lens[4] = {run.in.f32(), run.in.f32(), run.in.f32(), run.in.f32()};
        D3DXMATRIX view;
        D3DXMATRIX projection;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, lens[0], lens[1], lens[2], lens[3]);
        // Direct3D multiplies row vectors from the left, so the view has to come first in the
        // product. The result goes to whichever state was picked above, not just the projection.
        m = view * projection;
        break;
    }
    default:
        run.device->SetTransform(state, nullptr);
        return;
    }
    run.device->SetTransform(state, &m);
}

void set_render_state(Run& run)
{
    static constexpr D3DRENDERSTATETYPE kStates[] = {
        D3DRS_ZENABLE, D3DRS_SHADEMODE, D3DRS_ZWRITEENABLE, D3DRS_LASTPIXEL, D3DRS_CULLMODE,
        D3DRS_ZFUNC,   D3DRS_CLIPPING,  D3DRS_LIGHTING,     D3DRS_AMBIENT};
    const std::uint8_t which = run.in.u8();
    // The 9 is the length of kStates and has to change with it.
    const auto state =
        which < 200 ? kStates[which % 9] : static_cast<D3DRENDERSTATETYPE>(run.in.u32());
    const std::uint8_t value = run.in.u8();
    // Values below 128 become 0 to 9, so 57 gives 7; the rest read four more bytes. The unsigned
    // 10u keeps the braces from rejecting a signed-to-unsigned narrowing.
    run.device->SetRenderState(state, value < 128 ? DWORD{value % 10u} : run.in.u32());
}

void create_buffer(Run& run)
{
    Slot& s = slot(run);
    // The old buffer has to be released before the create call writes over the slot's pointer, or
    // its reference would be lost.
    release_slot(s);
    const UINT length = run.in.extent();
    const DWORD usage = run.in.u8();
    const std::uint8_t format = run.in.u8();
    // The usual format is a position and a colour, the 16-byte vertex that write_vertices lays
    // down. Tags 160 to 199 ask for no format, and higher ones for raw bits.
    const DWORD fvf =
        format < 160 ? D3DFVF_XYZ | D3DFVF_DIFFUSE : (format < 200 ? 0 : run.in.u32());
    const auto pool = static_cast<D3DPOOL>(run.in.u8() % 4);
    // Two independent bits: 1 withholds the place for the result, 2 passes a shared handle, and 3
    // does both.
    const std::uint8_t misuse = run.in.u8();
    HANDLE shared = nullptr;
    const HRESULT made = run.device->CreateVertexBuffer(length, usage, fvf, pool,
                                                        (misuse & 1) != 0 ? nullptr : &s.buffer,
                                                        (misuse & 2) != 0 ? &shared : nullptr);
    // The slot was emptied above, so a pointer found here after a failure can only have been
    // stored by the call.
    if (FAILED(made) && s.buffer != nullptr) {
        fault("a failed CreateVertexBuffer returned a buffer");
    }
}

// A successful lock must lie inside the buffer; the range it gives is then written.
void lock_buffer(Run& run)
{
    static constexpr DWORD kFlags[] = {0, D3DLOCK_READONLY, D3DLOCK_DISCARD, D3DLOCK_NOOVERWRITE};
    Slot& s = slot(run);
    const UINT offset = run.in.extent();
    const UINT size = run.in.extent();
    const DWORD flags = kFlags[run.in.u8() % 4];
    // The arguments are read before this check, so an empty slot uses up the same bytes as a full
    // one and the operations after it decode the same way.
    if (s.buffer == nullptr) {
        return;
    }
    void* data = nullptr;
    if (FAILED(s.buffer->Lock(offset, size, &data, flags))) {
        return;
    }
    D3DVERTEXBUFFER_DESC desc = {};
    s.buffer->GetDesc(&desc);
    // Subtracts instead of adding because offset + size can wrap: with a 64-byte buffer, offset 48
    // and size 0xFFFFFFFF add up to 47, while 64 - 48 leaves 16 and exposes the overrun. The
    // offset test comes first so that the subtraction cannot wrap either.
    if (data == nullptr || offset > desc.Size || size > desc.Size - offset) {
        fault("Lock succeeded outside the buffer");
    }
    s.data = static_cast<unsigned char*>(data);
    // A size of 0 stands for the rest of the buffer: offset 48 of 64 bytes gives 16.
    s.size = size == 0 ? desc.Size - offset : size;
    // Locks on one buffer may nest. Only the newest range is remembered, but each success is
    // counted for unlock_buffer to check.
    ++s.locks;
}

// Vertices (three floats and a colour) written at any byte of the locked range, the
// last one cut short at its end.
void write_vertices(Run& run)
{
    static constexpr D3DCOLOR kColours[] = {0x0000FF00, 0x00FFFF00, 0x00FF0000, 0xFFFFFFFF};
    Slot& s = slot(run);
    // The start need not be a multiple of 16, so vertices can straddle the places where the device
    // will read them.
    std::size_t at = run.in.u16();
    for (int count = run.in.u8() % 64 + 1; count > 0; --count, at += 16) {
        const float position[3] = {run.in.f32(), run.in.f32(), run.in.f32()};
        const std::uint8_t tag = run.in.u8();
        const D3DCOLOR colour = tag < 128 ? kColours[tag % 4] : run.in.u32();
        if (s.data == nullptr || at >= s.size) {
            // Goes on instead of breaking out, so the bytes of the remaining vertices are still
            // consumed whatever the slot holds.
            continue;
        }
        unsigned char vertex[16];
        std::memcpy(vertex, position, sizeof position);
        std::memcpy(vertex + 12, &colour, sizeof colour);
        // With 40 bytes locked and a start of 32, only the first 8 bytes of the vertex are copied.
        std::memcpy(s.data + at, vertex, std::min<std::size_t>(16, s.size - at));
    }
}

void unlock_buffer(Run& run)
{
    Slot& s = slot(run);
    if (s.buffer == nullptr) {
        return;
    }
    const bool unlocked = SUCCEEDED(s.buffer->Unlock());
    // The slot's count is the model: Unlock must succeed exactly when a lock is outstanding, and
    // fail otherwise.
    if (unlocked != (s.locks > 0)) {
        fault("Unlock disagrees with the locks taken");
    }
    // Only a successful unlock lowers the count, so it never drops below 0. After two locks the
    // range stays writable until the second unlock.
    if (unlocked && --s.locks == 0) {
        s.data = nullptr;
        s.size = 0;
    }
}

void set_stream_source(Run& run)
{
    const std::uint8_t stream = run.in.u8();
    const std::uint8_t which = run.in.u8() % 5;
    // The fifth choice passes a null buffer, as does a slot that is empty.
    IDirect3DVertexBuffer9* buffer = which < 4 ? run.slots[which].buffer : nullptr;
    const UINT offset = run.in.extent();
    const std::uint8_t stride = run.in.u8();
    // Most tags use stream 0 with the 16-byte stride that matches the vertices written; the others
    // try stream numbers from 224 up and strides of any extent.
    run.device->SetStreamSource(stream < 224 ? 0 : stream, buffer, offset,
                                stride < 192 ? 16 : run.in.extent());
}

void set_fvf(Run& run)
{
    const std::uint8_t tag = run.in.u8();
    run.device->SetFVF(tag < 192 ? D3DFVF_XYZ | D3DFVF_DIFFUSE : run.in.u32());
}

void draw(Run& run)
{
    const std::uint8_t tag = run.in.u8();
    // Odd tags below 160 draw a strip and even ones a list. From 160 up the type is tag - 160, so
    // 0 to 95, valid or not.
    const auto type = tag < 160 ? ((tag & 1) != 0 ? D3DPT_LINESTRIP : D3DPT_LINELIST)
                                : static_cast<D3DPRIMITIVETYPE>(tag - 160);
    const UINT start = run.in.extent();
    const UINT count = run.in.extent();
    // Ordinary counts are charged before the call, whether or not the device accepts them: a fresh
    // budget of 32768 covers eight draws of 4096. A draw larger than what is left is skipped,
    // after its arguments have been read.
    if (count <= kSurelyRefused) {
        if (count > run.budget) {
            return;
        }
        run.budget -= count;
    }
    run.device->DrawPrimitive(type, start, count);
}

// Up to four rectangles, or a count with no rectangles; any flags, colour and z.
void clear(Run& run)
{
    std::array<D3DRECT, 4> rects{};
    const DWORD count = run.in.u8() % 5;
    for (DWORD i = 0; i < count; ++i) {
        // The braces fix the reading order as left, top, right, bottom.
        rects[i] = {coordinate(run.in), coordinate(run.in), coordinate(run.in), coordinate(run.in)};
    }
    const bool no_rects = (run.in.u8() & 1) != 0;
    const std::uint8_t tag = run.in.u8();
    // 0 to 7 covers each combination of the target, depth and stencil flags.
    const DWORD flags = tag < 200 ? DWORD{tag % 8u} : run.in.u32();
    const D3DCOLOR colour = run.in.u32();
    const float z = run.in.f32();
    run.device->Clear(count, no_rects ? nullptr : rects.data(), flags, colour, z, run.in.u8());
}

// Null rectangles, a source or destination rectangle (refused), the device window, or
// a handle that is no window.
void present(Run& run)
{
    const RECT whole = {0, 0, 800, 600};
    switch (run.in.u8() % 5) {
    case 0:
        run.device->Present(nullptr, nullptr, nullptr, nullptr);
        break;
    case 1:
        run.device->Present(&whole, nullptr, nullptr, nullptr);
        break;
    case 2:
        run.device->Present(nullptr, &whole, nullptr, nullptr);
        break;
    case 3:
        run.device->Present(nullptr, nullptr, run.window, nullptr);
        break;
    default:
        run.device->Present(nullptr, nullptr, reinterpret_cast<HWND>(std::uintptr_t{0x5EED}),
                            nullptr);
        break;
    }
}

// Reads the corners and a few more pixels of the locked area, whole or a rectangle.
static std::uint32_t read_pixels(Input& in, const D3DLOCKED_RECT& locked, LONG width, LONG height)
{
    const auto pixel = [&](LONG x, LONG y) {
        // pBits addresses the top left of the locked area, so x and y count from there and not
        // from the surface's corner.
        const auto* row = static_cast<const unsigned char*>(locked.pBits) +
                          static_cast<std::ptrdiff_t>(y) * locked.Pitch;
        std::uint32_t value;
        std::memcpy(&value, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof value);
        return value;
    };
    // The corners are the extremes of the area, where a wrong pitch or pointer would show. Width
    // and height must be at least 1, here and for the remainders below; the caller's bounds check
    // sees to that.
    std::uint32_t sum =
        pixel(0, 0) ^ pixel(width - 1, 0) ^ pixel(0, height - 1) ^ pixel(width - 1, height - 1);
    for (int i = in.u8() % 8; i > 0; --i) {
        const LONG x = in.u16() % width;
        const LONG y = in.u16() % height;
        sum ^= pixel(x, y);
    }
    return sum;
}

void read_back_buffer(Run& run)
{
    const UINT chain = run.in.u8() < 240 ? 0 : 1;
    IDirect3DSurface9* surface = nullptr;
    if (FAILED(run.device->GetBackBuffer(chain, 0, D3DBACKBUFFER_TYPE_MONO, &surface))) {
        return;
    }
    D3DSURFACE_DESC desc = {};
    surface->GetDesc(&desc);
    // Starts as the whole surface so that the check and the sizes below also hold when no
    // rectangle is passed.
    RECT area = {0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
    const bool part = (run.in.u8() & 1) != 0;
    if (part) {
        area = {coordinate(run.in), coordinate(run.in), coordinate(run.in), coordinate(run.in)};
    }
    D3DLOCKED_RECT locked = {};
    if (SUCCEEDED(surface->LockRect(&locked, part ? &area : nullptr, D3DLOCK_READONLY))) {
        // Empty and inverted rectangles count as outside too. On a surface 800 wide a right edge
        // of 800 passes and 801 does not.
        if (area.left < 0 || area.top < 0 || area.right <= area.left || area.bottom <= area.top ||
            area.right > static_cast<LONG>(desc.Width) ||
            area.bottom > static_cast<LONG>(desc.Height)) {
            fault("LockRect succeeded outside the surface");
        }
        // Being volatile, the sink keeps the compiler from dropping the pixel reads as unused.
        volatile std::uint32_t sink =
            read_pixels(run.in, locked, area.right - area.left, area.bottom - area.top);
        static_cast<void>(sink);
        surface->UnlockRect();
    }
    surface->UnlockRect(); // a second unlock is refused
    // GetBackBuffer hands out a reference, which would keep the surface alive if it were not
    // dropped here.
    surface->Release();
}

void release_buffer(Run& run)
{
    release_slot(slot(run));
}

// The getters, with and without somewhere to write, and a reference taken and dropped.
void query(Run& run)
{
    const std::uint8_t which = run.in.u8();
    const bool nowhere = (which & 1) != 0;
    D3DMATRIX matrix;
    DWORD value = 0;
    D3DVIEWPORT9 viewport;
    D3DVERTEXBUFFER_DESC desc;
    // Bit 0 chose whether there is a place to write, and the remaining bits choose the getter: 5
    // asks for the viewport with a null pointer.
    switch ((which >> 1) % 5) {
    case 0:
        run.device->GetTransform(static_cast<D3DTRANSFORMSTATETYPE>(run.in.u32()),
                                 nowhere ? nullptr : &matrix);
        break;
    case 1:
        run.device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(run.in.u32()),
                                   nowhere ? nullptr : &value);
        break;
    case 2:
        run.device->GetViewport(nowhere ? nullptr : &viewport);
        break;
    case 3:
        run.device->GetFVF(nowhere ? nullptr : &value);
        break;
    default:
        if (Slot& s = slot(run); s.buffer != nullptr) {
            s.buffer->GetDesc(nowhere ? nullptr : &desc);
            // The pair leaves the count as it was, so the slot still owns its one reference.
            s.buffer->AddRef();
            s.buffer->Release();
        }
        break;
    }
}

} // namespace fuzz
