// Vertex buffers, the back-buffer surface, Clear, and the reference counts that keep
// them alive: the device holds its Direct3D object and its bound buffer.
#include "device_fixture.h"

#include <cstring>

namespace d3d9_test {
namespace {

// Pins the COM surface of the device through return codes, descriptions, pointers and pixels. The
// fixture-based tests work on a ready device_ and look at the result with lit(), while the
// ReferenceCounts tests build their own objects, since they count from the first one. Lifetimes
// are checked two ways: by the number that AddRef and Release return, and by
// standin::d3d9::live_objects(), which shows when an object is really gone.
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

using VertexBuffers = DeviceTest;

TEST_F(VertexBuffers, RefusesBadCreations)
{
    IDirect3DVertexBuffer9* vb = nullptr;
    HANDLE shared = nullptr;
    // vb starts each call at a non-null address that is never dereferenced, so a null afterwards
    // can only have been written by CreateVertexBuffer.
    const auto create = [&](UINT length, DWORD fvf, D3DPOOL pool, HANDLE* handle) {
        vb = reinterpret_cast<IDirect3DVertexBuffer9*>(&shared); // must be reset to null
        return device_->CreateVertexBuffer(length, 0, fvf, pool, &vb, handle);
    };
    EXPECT_EQ(create(0, kFvf, D3DPOOL_MANAGED, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(vb, nullptr);
    // One byte short of a vertex: three floats and a colour take 16 bytes. The calls after this
    // one use 64, a good length, so that the shared handle or the pool alone is the reason for
    // refusal.
    EXPECT_EQ(create(15, kFvf, D3DPOOL_MANAGED, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(create(64, kFvf, D3DPOOL_MANAGED, &shared), D3DERR_INVALIDCALL);
    EXPECT_EQ(create(64, kFvf, static_cast<D3DPOOL>(3), nullptr), D3DERR_INVALIDCALL);
    // 0xFFFFFFF0 is a multiple of 16 and long enough for a vertex, so it passes the argument
    // checks and has to fail as an allocation, with a different code.
    EXPECT_EQ(create(0xFFFFFFF0u, kFvf, D3DPOOL_MANAGED, nullptr), D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(vb, nullptr);
    EXPECT_EQ(device_->CreateVertexBuffer(64, 0, kFvf, D3DPOOL_MANAGED, nullptr, nullptr),
              D3DERR_INVALIDCALL);
}

TEST_F(VertexBuffers, DescribeThemselves)
{
    IDirect3DVertexBuffer9* vb = nullptr;
    // Without a vertex format any length will do.
    ASSERT_EQ(device_->CreateVertexBuffer(15, 0x8, 0, D3DPOOL_DEFAULT, &vb, nullptr), D3D_OK);
    D3DVERTEXBUFFER_DESC desc{};
    ASSERT_EQ(vb->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Size, 15u);
    EXPECT_EQ(desc.FVF, 0u);
    EXPECT_EQ(desc.Usage, 0x8u);
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(desc.Type, D3DRTYPE_VERTEXBUFFER);
    EXPECT_EQ(desc.Format, D3DFMT_VERTEXDATA);
    // A count of 0 also shows that GetDesc left no reference behind.
    EXPECT_EQ(vb->Release(), 0u);
}

TEST_F(VertexBuffers, LocksRangesAndCountsNestedLocks)
{
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(64, 0, kFvf, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    void* whole = nullptr;
    void* part = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &whole, 0), D3D_OK);
    ASSERT_EQ(vb->Lock(16, 0, &part, 0), D3D_OK); // size 0: from the offset to the end
    EXPECT_EQ(static_cast<unsigned char*>(part), static_cast<unsigned char*>(whole) + 16);
    // 48 + 17 = 65, one byte past the 64 of the buffer. The next call starts past the end, where
    // size 0 has no rest to stand for.
    EXPECT_EQ(vb->Lock(48, 17, &part, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(vb->Lock(65, 0, &part, 0), D3DERR_INVALIDCALL);
    // part held whole + 16 from the nested lock, so a refused Lock must clear the pointer and not
    // leave the old one.
    EXPECT_EQ(part, nullptr);
    EXPECT_EQ(vb->Lock(0, 64, nullptr, 0), D3DERR_INVALIDCALL);
    // Two locks succeeded and three were refused. Only the successes count, so the third Unlock
    // has nothing to undo.
    EXPECT_EQ(vb->Unlock(), D3D_OK);
    EXPECT_EQ(vb->Unlock(), D3D_OK);
    EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL);
    EXPECT_EQ(vb->Release(), 0u);
}

// The program releases its buffer while it is still bound: the device's reference keeps
// it alive and drawable until it is unbound.
TEST_F(VertexBuffers, ReleasedButBoundBufferStillDraws)
{
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(32, 0, kFvf, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
    const Vertex line[] = {at(2, 2), at(5, 2)};
    std::memcpy(data, line, sizeof line);
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    ASSERT_EQ(device_->SetStreamSource(0, vb, 0, sizeof(Vertex)), D3D_OK);
    // Taken while the buffer has two references, the program's and the binding's. The first
    // Release must leave this number as it is; unbinding must lower it by one.
    const long before = standin::d3d9::live_objects();
    EXPECT_EQ(vb->Release(), 1u); // the device's reference is left
    EXPECT_EQ(standin::d3d9::live_objects(), before);
    ASSERT_EQ(device_->SetFVF(kFvf), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_LINELIST, 0, 1), D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    EXPECT_EQ(lit(), (PixelSet{{2, 2}, {3, 2}, {4, 2}, {5, 2}}));
    ASSERT_EQ(device_->SetStreamSource(0, nullptr, 0, 0), D3D_OK);
    // Unbinding dropped the last reference, so vb dangles from here on.
    EXPECT_EQ(standin::d3d9::live_objects(), before - 1);
}

TEST(ReferenceCounts, DirectObjectNeedsTheRightVersion)
{
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
    EXPECT_EQ(Direct3DCreate9(0), nullptr);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    // An absolute count: it holds only if whatever ran earlier in the process has released all its
    // objects.
    EXPECT_EQ(standin::d3d9::live_objects(), 1);
    EXPECT_EQ(d3d->AddRef(), 2u);
    EXPECT_EQ(d3d->Release(), 1u);
    EXPECT_EQ(d3d->Release(), 0u);
    EXPECT_EQ(standin::d3d9::live_objects(), 0);
}

// Every object counts; the device holds its Direct3D object and its bound buffer, and
// dying releases them; a back-buffer surface outlives the device.
TEST(ReferenceCounts, EverythingGoesBackToZero)
{
    TestWindow window(320, 240);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp = immediate_presentation(window.handle());
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                                D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device),
              D3D_OK);
    EXPECT_EQ(d3d->AddRef(), 3u); // ours, the device's, this one
    EXPECT_EQ(d3d->Release(), 2u);
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(32, 0, kFvf, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    ASSERT_EQ(device->SetStreamSource(0, vb, 0, sizeof(Vertex)), D3D_OK);
    // The creator's reference, the stream binding's and this one.
    EXPECT_EQ(vb->AddRef(), 3u);
    EXPECT_EQ(vb->Release(), 2u);
    EXPECT_EQ(vb->Release(), 1u);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
    // The Direct3D object, the device, the vertex buffer and the surface.
    EXPECT_EQ(standin::d3d9::live_objects(), 4);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0), D3D_OK);
    // 0 although the surface is still held: the surface does not add to the device's count. The
    // Direct3D object and the surface remain, hence 2 below.
    EXPECT_EQ(device->Release(), 0u); // takes the buffer with it
    EXPECT_EQ(standin::d3d9::live_objects(), 2);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // The Clear was made before the device died, so its colour must have reached the surface's
    // pixels by then, even if the device puts drawing off.
    EXPECT_EQ(*static_cast<std::uint32_t*>(locked.pBits), 0xFF102030u);
    EXPECT_EQ(surface->UnlockRect(), D3D_OK);
    EXPECT_EQ(surface->Release(), 0u);
    // 0 here means that the dying device gave back the reference counted above.
    EXPECT_EQ(d3d->Release(), 0u);
    EXPECT_EQ(standin::d3d9::live_objects(), 0);
}

using BackBufferSurface = DeviceTest;

TEST_F(BackBufferSurface, DescribesAndLocksThePixels)
{
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(surface->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 800u);
    EXPECT_EQ(desc.Height, 600u);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(desc.Type, D3DRTYPE_SURFACE);
    const D3DRECT dot{30, 20, 31, 21};
    ASSERT_EQ(device_->Clear(1, &dot, D3DCLEAR_TARGET, 0xFFABCDEFu, 1.0f, 0), D3D_OK);
    D3DLOCKED_RECT locked{};
    const RECT area{30, 20, 40, 30};
    ASSERT_EQ(surface->LockRect(&locked, &area, D3DLOCK_READONLY), D3D_OK);
    // The pitch is that of the whole buffer, 3200 bytes, not of the 10-pixel area, while pBits
    // points at the area's own first pixel, (30, 20).
    EXPECT_EQ(locked.Pitch, 800 * 4);
    EXPECT_EQ(*static_cast<std::uint32_t*>(locked.pBits), 0xFFABCDEFu);
    EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL); // already locked
    EXPECT_EQ(surface->UnlockRect(), D3D_OK);
    // Unlike vertex buffers, surface locks do not nest: the refused second lock added nothing to
    // undo.
    EXPECT_EQ(surface->UnlockRect(), D3DERR_INVALIDCALL);
    // In turn: one column too wide, a negative left, zero width, one row too low, and right before
    // left. The surface is unlocked here, so the rectangle is what gets refused.
    for (const RECT& bad : {RECT{0, 0, 801, 1}, RECT{-1, 0, 1, 1}, RECT{5, 5, 5, 6},
                            RECT{0, 599, 1, 601}, RECT{4, 4, 2, 6}}) {
        EXPECT_EQ(surface->LockRect(&locked, &bad, 0), D3DERR_INVALIDCALL);
    }
    EXPECT_EQ(surface->LockRect(nullptr, nullptr, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(surface->Release(), 0u);
}

using Clearing = DeviceTest;

TEST_F(Clearing, TargetAndDepthSeparately)
{
    // The colour's top byte is 0, yet the pixels read back with 0xFF there.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00FF0000u, 0.0f, 0), D3D_OK);
    EXPECT_TRUE(lit(0xFFFF0000u).empty()); // every pixel red, top byte set
    // Depth alone: the target keeps its red; a line behind the new depth fails the test.
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0xFF00FF00u, 0.25f, 0), D3D_OK);
    EXPECT_TRUE(lit(0xFFFF0000u).empty());
    ASSERT_EQ(draw_line(at(0, 1, 0.5f), at(5, 1, 0.5f)), D3D_OK);
    EXPECT_TRUE(lit(0xFFFF0000u).empty());
    // Equal to the cleared depth, which passes under LESSEQUAL; x = 0 to 5 with both ends drawn
    // makes six pixels.
    ASSERT_EQ(draw_line(at(0, 1, 0.25f), at(5, 1, 0.25f)), D3D_OK);
    EXPECT_EQ(lit(0xFFFF0000u).size(), 6u);
}

// D3DRECT takes x1, y1 in and x2, y2 out; rectangles are cut to the viewport.
TEST_F(Clearing, RectanglesClippedToTheViewport)
{
    // The first gives 3 x 2 = 6 pixels, the second is cut to the 2 x 2 corner, the third to (0,
    // 0), and the last has no width and gives none: 11 in all.
    const D3DRECT rects[] = {{10, 20, 13, 22}, {798, 598, 900, 700}, {-5, -5, 1, 1}, {7, 7, 7, 9}};
    ASSERT_EQ(device_->Clear(4, rects, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0), D3D_OK);
    EXPECT_EQ(lit(), (PixelSet{{10, 20},
                               {11, 20},
                               {12, 20},
                               {10, 21},
                               {11, 21},
                               {12, 21},
                               {798, 598},
                               {799, 598},
                               {798, 599},
                               {799, 599},
                               {0, 0}}));
}

TEST_F(Clearing, DepthRectangleOnlyWhereItCovers)
{
    // At depth 0 the line at 0.5 fails everywhere; only columns 4 to 7, reset to 1, let it
    // through.
    clear(0xFF000000u, 0.0f);
    const D3DRECT window{4, 0, 8, 10};
    ASSERT_EQ(device_->Clear(1, &window, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3D_OK);
    ASSERT_EQ(draw_line(at(0, 3, 0.5f), at(12, 3, 0.5f)), D3D_OK);
    EXPECT_EQ(lit(), (PixelSet{{4, 3}, {5, 3}, {6, 3}, {7, 3}}));
}

} // namespace
} // namespace d3d9_test
