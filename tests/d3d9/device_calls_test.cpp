// The device's calls one by one: refused arguments, render-state and transform
// defaults, vertex buffers, Clear, and reference counts.
#include "device_fixture.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace d3d9_test {
namespace {

// Checks the result codes of individual device calls and, where it matters, the pixels or state
// they leave behind. For draws, RefusedDraws builds a state in which drawing works, a table row's
// callback may spoil one part of it, and the test compares both the code and whether anything was
// lit. The remaining tests work directly on the plain fixture, often setting a value and reading
// it back. Output variables are often preloaded with a value other than the expected one, so a
// call that writes nothing is noticed.
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// A device with a bound three-vertex buffer and a scene open, for the refused-draw table.
class RefusedDraws : public DeviceTest {
protected:
    // The base SetUp must come first because it provides device_. The scene is left open on
    // purpose, so that rows can draw at once and one of them can close it.
    void SetUp() override
    {
        DeviceTest::SetUp();
        ASSERT_EQ(device_->CreateVertexBuffer(3 * sizeof(Vertex), 0, kFvf, D3DPOOL_MANAGED,
                                              &buffer_, nullptr),
                  D3D_OK);
        void* data = nullptr;
        ASSERT_EQ(buffer_->Lock(0, 0, &data, 0), D3D_OK);
        // The points are apart from each other, so any line drawn between neighbours lights pixels
        // and an accepted draw cannot be mistaken for a refused one.
        const Vertex vertices[] = {at(1, 1), at(9, 1), at(9, 9)};
        std::memcpy(data, vertices, sizeof vertices);
        ASSERT_EQ(buffer_->Unlock(), D3D_OK);
        ASSERT_EQ(device_->SetFVF(kFvf), D3D_OK);
        ASSERT_EQ(device_->SetStreamSource(0, buffer_, 0, sizeof(Vertex)), D3D_OK);
        ASSERT_EQ(device_->BeginScene(), D3D_OK);
    }
    // Results are ignored because a row may already have ended the scene or unbound the stream,
    // which makes EndScene return an error here. The stream is unbound before the buffer is
    // released, and both happen while the device still exists.
    void TearDown() override
    {
        device_->EndScene();
        device_->SetStreamSource(0, nullptr, 0, 0);
        buffer_->Release();
        DeviceTest::TearDown();
    }
    IDirect3DVertexBuffer9* buffer_ = nullptr;
};

// The start counts vertices while the count is in primitives, as in DrawPrimitive. The callback
// runs after SetUp and before the draw, and changes the state the draw depends on.
struct DrawCase {
    const char* name;
    std::function<void(IDirect3DDevice9*, IDirect3DVertexBuffer9*)> prepare;
    D3DPRIMITIVETYPE type;
    UINT start;
    UINT count;
    HRESULT expected;
};

void PrintTo(const DrawCase& c, std::ostream* os)
{
    *os << c.name;
}

// For rows where only the draw's own arguments matter.
const auto kNothing = [](IDirect3DDevice9*, IDirect3DVertexBuffer9*) {};

// The buffer holds 3 vertices. A list reads start + 2·count of them and a strip start + count + 1,
// so list (1, 1) and strip (0, 2) end exactly at 3, while list (0, 2) and strip (1, 2) need 4. The
// overflow rows would slip through in 32-bit arithmetic: 2·0x80000000 wraps to 0, and 0xFFFFFFFF +
// 2 wraps to 1, both of which seem to fit.
const DrawCase kDrawCases[] = {
    {"list_fits", kNothing, D3DPT_LINELIST, 1, 1, D3D_OK},
    {"strip_fits", kNothing, D3DPT_LINESTRIP, 0, 2, D3D_OK},
    {"list_reads_one_past_the_end", kNothing, D3DPT_LINELIST, 0, 2, D3DERR_INVALIDCALL},
    {"strip_reads_one_past_the_end", kNothing, D3DPT_LINESTRIP, 1, 2, D3DERR_INVALIDCALL},
    {"start_past_the_end", kNothing, D3DPT_LINELIST, 3, 1, D3DERR_INVALIDCALL},
    {"count_that_overflows_32_bits", kNothing, D3DPT_LINELIST, 0, 0x80000000u, D3DERR_INVALIDCALL},
    {"start_that_overflows_32_bits", kNothing, D3DPT_LINESTRIP, 0xFFFFFFFFu, 1, D3DERR_INVALIDCALL},
    {"offset_pushes_past_the_end",
     [](IDirect3DDevice9* d, IDirect3DVertexBuffer9* b) {
         // Skipping one vertex leaves two, but a strip of two lines needs three: 16 + 48 = 64
         // bytes from a 48-byte buffer.
         d->SetStreamSource(0, b, sizeof(Vertex), sizeof(Vertex));
     },
     D3DPT_LINESTRIP, 0, 2, D3DERR_INVALIDCALL},
    {"zero_count", kNothing, D3DPT_LINELIST, 0, 0, D3DERR_INVALIDCALL},
    {"points", kNothing, D3DPT_POINTLIST, 0, 1, D3DERR_INVALIDCALL},
    {"triangles", kNothing, D3DPT_TRIANGLELIST, 0, 1, D3DERR_INVALIDCALL},
    {"outside_a_scene", [](IDirect3DDevice9* d, IDirect3DVertexBuffer9*) { d->EndScene(); },
     D3DPT_LINELIST, 0, 1, D3DERR_INVALIDCALL},
    {"no_buffer_bound",
     [](IDirect3DDevice9* d, IDirect3DVertexBuffer9*) { d->SetStreamSource(0, nullptr, 0, 0); },
     D3DPT_LINELIST, 0, 1, D3DERR_INVALIDCALL},
    {"buffer_locked",
     [](IDirect3DDevice9*, IDirect3DVertexBuffer9* b) {
         void* data = nullptr;
         // The lock is held through the draw on purpose; the test body unlocks it afterwards.
         b->Lock(0, 0, &data, 0);
     },
     D3DPT_LINELIST, 0, 1, D3DERR_INVALIDCALL},
    {"other_vertex_format", [](IDirect3DDevice9* d, IDirect3DVertexBuffer9*) { d->SetFVF(0x2); },
     D3DPT_LINELIST, 0, 1, D3DERR_INVALIDCALL},
    {"stride_not_the_vertex_size",
     [](IDirect3DDevice9* d, IDirect3DVertexBuffer9* b) { d->SetStreamSource(0, b, 0, 12); },
     D3DPT_LINELIST, 0, 1, D3DERR_INVALIDCALL},
};

class DrawChecks : public RefusedDraws, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DrawChecks, RefusedDrawsDrawNothing)
{
    const DrawCase& c = GetParam();
    c.prepare(device_, buffer_);
    EXPECT_EQ(device_->DrawPrimitive(c.type, c.start, c.count), c.expected);
    // Works in both directions: a refused draw must light nothing, and an accepted one must light
    // something, so a draw that returns D3D_OK without drawing also fails.
    EXPECT_EQ(lit().empty(), c.expected != D3D_OK);
    // This is the row whose callback leaves the buffer locked, and it must be unlocked before
    // TearDown releases it. The std::string makes this compare text; two const char pointers would
    // compare addresses.
    if (c.name == std::string("buffer_locked")) {
        buffer_->Unlock();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawChecks, ::testing::ValuesIn(kDrawCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

using DeviceCalls = DeviceTest;

TEST_F(DeviceCalls, RefusesBadArguments)
{
    D3DMATRIX m{};
    const D3DRECT rect{0, 0, 1, 1};
    IDirect3DSurface9* surface = nullptr;
    const RECT source{0, 0, 1, 1};
    // Every ordered comparison with NaN is false, so a check written as z < 0 or z > 1 would let
    // it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    IDirect3DDevice9* d = device_;
    // Each call is wrapped so that the loop below can run it and report its name. The rows share
    // one device and run in order. The "end without begin" row relies on no row opening a scene.
    const std::pair<const char*, std::function<HRESULT()>> cases[] = {
        {"stream 1", [&] { return d->SetStreamSource(1, nullptr, 0, 16); }},
        {"transform 1", [&] { return d->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(1), &m); }},
        {"texture transform",
         [&] { return d->GetTransform(static_cast<D3DTRANSFORMSTATETYPE>(16), &m); }},
        {"null matrix", [&] { return d->SetTransform(D3DTS_WORLD, nullptr); }},
        {"null matrix out", [&] { return d->GetTransform(D3DTS_VIEW, nullptr); }},
        {"null render state out", [&] { return d->GetRenderState(D3DRS_ZENABLE, nullptr); }},
        {"null viewport", [&] { return d->GetViewport(nullptr); }},
        {"null fvf", [&] { return d->GetFVF(nullptr); }},
        {"end without begin", [&] { return d->EndScene(); }},
        {"clear stencil", [&] { return d->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0); }},
        {"clear no flags", [&] { return d->Clear(0, nullptr, 0, 0, 1.0f, 0); }},
        {"clear z above 1", [&] { return d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.5f, 0); }},
        {"clear z below 0", [&] { return d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, -0.1f, 0); }},
        {"clear z nan", [&] { return d->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, nan, 0); }},
        {"clear count without rects",
         [&] { return d->Clear(1, nullptr, D3DCLEAR_TARGET, 0, 1, 0); }},
        {"clear rects without count", [&] { return d->Clear(0, &rect, D3DCLEAR_TARGET, 0, 1, 0); }},
        {"back buffer 1",
         [&] { return d->GetBackBuffer(0, 1, D3DBACKBUFFER_TYPE_MONO, &surface); }},
        {"swap chain 1", [&] { return d->GetBackBuffer(1, 0, D3DBACKBUFFER_TYPE_MONO, &surface); }},
        {"null surface out",
         [&] { return d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, nullptr); }},
        {"present source rect", [&] { return d->Present(&source, nullptr, nullptr, nullptr); }},
    };
    for (const auto& [name, call] : cases) {
        EXPECT_EQ(call(), D3DERR_INVALIDCALL) << name;
    }
    // The swap chain and back buffer rows were given this pointer, so it also shows that a refused
    // call hands out no surface.
    EXPECT_EQ(surface, nullptr);
    EXPECT_TRUE(lit().empty()); // no refused Clear touched the target
}

TEST_F(DeviceCalls, ScenesDoNotNest)
{
    EXPECT_EQ(device_->BeginScene(), D3D_OK);
    // The refused call neither closes the open scene nor counts as a second one: a single EndScene
    // then closes it, and the next is refused.
    EXPECT_EQ(device_->BeginScene(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->EndScene(), D3D_OK);
    EXPECT_EQ(device_->EndScene(), D3DERR_INVALIDCALL);
}

TEST_F(DeviceCalls, RenderStateDefaults)
{
    // A fresh device: the fixture's has LIGHTING set FALSE.
    IDirect3DDevice9* fresh = nullptr;
    D3DPRESENT_PARAMETERS pp = immediate_presentation(window_.handle());
    // A second device on the same window, created while the fixture's own is still alive.
    ASSERT_EQ(direct3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_.handle(),
                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &fresh),
              D3D_OK);
    const std::pair<D3DRENDERSTATETYPE, DWORD> defaults[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE}, {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_ZWRITEENABLE, TRUE},  {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
        {D3DRS_LIGHTING, TRUE},      {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_LASTPIXEL, TRUE},     {D3DRS_CLIPPING, TRUE},
        {D3DRS_AMBIENT, 0},
    };
    for (const auto& [state, expected] : defaults) {
        // A start value that matches none of the defaults, which matters most for AMBIENT, whose
        // expected 0 could otherwise pass without being written.
        DWORD value = 0xDEAD;
        EXPECT_EQ(fresh->GetRenderState(state, &value), D3D_OK);
        EXPECT_EQ(value, expected) << "state " << state;
    }
    // TearDown knows only the fixture's device, so this one must be released here.
    fresh->Release();
}

TEST_F(DeviceCalls, KeepsUnknownRenderStates)
{
    const auto fill_mode = static_cast<D3DRENDERSTATETYPE>(8);
    DWORD value = 0;
    EXPECT_EQ(device_->SetRenderState(fill_mode, 2), D3D_OK);
    EXPECT_EQ(device_->GetRenderState(fill_mode, &value), D3D_OK);
    EXPECT_EQ(value, 2u);
    // A state that was never set reads as 0 and not as an error; since value still holds 2 from
    // above, the 0 must have been written by the call. Once set, such a state is kept like the
    // others.
    const auto beyond_the_table = static_cast<D3DRENDERSTATETYPE>(1000);
    EXPECT_EQ(device_->GetRenderState(beyond_the_table, &value), D3D_OK);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(device_->SetRenderState(beyond_the_table, 77), D3D_OK);
    EXPECT_EQ(device_->GetRenderState(beyond_the_table, &value), D3D_OK);
    EXPECT_EQ(value, 77u);
    EXPECT_EQ(device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    EXPECT_EQ(device_->GetRenderState(D3DRS_CULLMODE, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_NONE));
}

TEST_F(DeviceCalls, TransformsStartAsIdentityAndKeepWhatIsSet)
{
    for (D3DTRANSFORMSTATETYPE state : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION}) {
        D3DMATRIX m{};
        ASSERT_EQ(device_->GetTransform(state, &m), D3D_OK);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                EXPECT_EQ(m.m[i][j], i == j ? 1.0f : 0.0f) << state;
            }
        }
        // Marks each matrix with its own state number, which differs between the three and is
        // exact as a float.
        m.m[3][0] = static_cast<float>(state);
        ASSERT_EQ(device_->SetTransform(state, &m), D3D_OK);
    }
    // A separate loop, run once all three are set, so that a later SetTransform overwriting an
    // earlier matrix would be noticed.
    for (D3DTRANSFORMSTATETYPE state : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION}) {
        D3DMATRIX m{};
        ASSERT_EQ(device_->GetTransform(state, &m), D3D_OK);
        EXPECT_EQ(m.m[3][0], static_cast<float>(state));
    }
}

// World moves x by 0.25, view halves it, projection moves it by 0.5: in that order the
// origin lands on clip x 0.625, column 650. Any other order gives 550, 600 or 700.
TEST_F(DeviceCalls, ComposesWorldViewProjectionInThatOrder)
{
    D3DMATRIX world{};
    world._11 = world._22 = world._33 = world._44 = 1.0f;
    // Vectors are rows multiplied from the left, so a translation sits in the fourth row.
    world._41 = 0.25f;
    D3DMATRIX view{};
    view._11 = 0.5f;
    view._22 = view._33 = view._44 = 1.0f;
    // Copies world for its diagonal of ones; the 0.25 that comes with it is replaced on the next
    // line.
    D3DMATRIX projection = world;
    projection._41 = 0.5f;
    ASSERT_EQ(device_->SetTransform(D3DTS_WORLD, &world), D3D_OK);
    ASSERT_EQ(device_->SetTransform(D3DTS_VIEW, &view), D3D_OK);
    ASSERT_EQ(device_->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
    // A line of zero length lights a single pixel, so the result is exactly where the origin
    // landed: (0 + 0.25)·0.5 + 0.5 = 0.625, and 400 + 0.625·400 = 650.
    ASSERT_EQ(draw_line({0.0f, 0.0f, 0.5f, kWhite}, {0.0f, 0.0f, 0.5f, kWhite}), D3D_OK);
    EXPECT_EQ(lit(), (PixelSet{{650, 300}}));
}

// The pixel positions expected by the other tests rest on this 800×600 size, and a MinZ to MaxZ
// range of 0 to 1 leaves depth unscaled.
TEST_F(DeviceCalls, ViewportIsTheWholeBackBuffer)
{
    D3DVIEWPORT9 viewport{};
    ASSERT_EQ(device_->GetViewport(&viewport), D3D_OK);
    EXPECT_EQ(viewport.X, 0u);
    EXPECT_EQ(viewport.Y, 0u);
    EXPECT_EQ(viewport.Width, 800u);
    EXPECT_EQ(viewport.Height, 600u);
    EXPECT_EQ(viewport.MinZ, 0.0f);
    EXPECT_EQ(viewport.MaxZ, 1.0f);
}

TEST_F(DeviceCalls, FvfIsKept)
{
    DWORD fvf = 0;
    ASSERT_EQ(device_->SetFVF(kFvf), D3D_OK);
    ASSERT_EQ(device_->GetFVF(&fvf), D3D_OK);
    EXPECT_EQ(fvf, kFvf);
}

} // namespace
} // namespace d3d9_test
