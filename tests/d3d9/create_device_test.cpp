// IDirect3D9::CreateDevice: what it accepts, what it fills in, and what it refuses
// (with *device left null).
#include "device_fixture.h"

#include <cstring>
#include <functional>

namespace d3d9_test {
namespace {

// Calls CreateDevice against a window and checks the result code, the device pointer and the
// presentation parameters that come back. Tests adjust the shared pp_, which SetUp fills with
// settings the call accepts, and most then go through create(), which passes pp_ and device_ by
// address so both can be written. The refusal table runs the same path once per row with a single
// setting spoiled. TearDown releases whatever device_ still holds, so a test that releases the
// device itself must null the pointer.
class CreateDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        direct3d_ = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(direct3d_, nullptr);
        pp_ = immediate_presentation(window_.handle());
    }
    // The device goes before the interface, and both counts must reach 0, so a reference left
    // behind by a test shows up here even if its own checks passed. A null device_ is normal: it
    // is what a refused call leaves.
    void TearDown() override
    {
        if (device_ != nullptr) {
            EXPECT_EQ(device_->Release(), 0u);
        }
        EXPECT_EQ(direct3d_->Release(), 0u);
        EXPECT_EQ(standin::d3d9::live_objects(), 0);
    }
    HRESULT create(UINT adapter = D3DADAPTER_DEFAULT, D3DDEVTYPE type = D3DDEVTYPE_HAL,
                   DWORD flags = D3DCREATE_SOFTWARE_VERTEXPROCESSING)
    {
        return direct3d_->CreateDevice(adapter, type, window_.handle(), flags, &pp_, &device_);
    }

    TestWindow window_{640, 480};
    IDirect3D9* direct3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    D3DPRESENT_PARAMETERS pp_{};
};

// The callback receives the parameters by reference after they hold accepted values. Each row
// changes exactly one of them, so the expected error can only come from that change.
struct RefusalCase {
    const char* name;
    std::function<void(D3DPRESENT_PARAMETERS&, UINT&, D3DDEVTYPE&, DWORD&)> change;
    HRESULT expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of a dump of the struct's bytes.
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

using Params = D3DPRESENT_PARAMETERS;
// Formats that cannot be provided give D3DERR_NOTAVAILABLE; the other rows give
// D3DERR_INVALIDCALL. A new row needs the right one of the two, as the test compares the exact
// code.
const RefusalCase kRefusals[] = {
    {"second_adapter", [](Params&, UINT& a, D3DDEVTYPE&, DWORD&) { a = 1; }, D3DERR_INVALIDCALL},
    {"unknown_device_type",
     [](Params&, UINT&, D3DDEVTYPE& t, DWORD&) { t = static_cast<D3DDEVTYPE>(4); },
     D3DERR_INVALIDCALL},
    {"no_vertex_processing", [](Params&, UINT&, D3DDEVTYPE&, DWORD& f) { f = 0; },
     D3DERR_INVALIDCALL},
    {"two_vertex_processings",
     [](Params&, UINT&, D3DDEVTYPE&, DWORD& f) {
         // Together with the row before it, this pins the rule that one vertex processing flag
         // must be given: neither none nor two will do.
         f = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING;
     },
     D3DERR_INVALIDCALL},
    {"full_screen", [](Params& p, UINT&, D3DDEVTYPE&, DWORD&) { p.Windowed = FALSE; },
     D3DERR_INVALIDCALL},
    {"sixteen_bit_back_buffer",
     [](Params& p, UINT&, D3DDEVTYPE&, DWORD&) { p.BackBufferFormat = D3DFMT_R5G6B5; },
     D3DERR_NOTAVAILABLE},
    {"depth_with_stencil",
     [](Params& p, UINT&, D3DDEVTYPE&, DWORD&) { p.AutoDepthStencilFormat = D3DFMT_D24S8; },
     D3DERR_NOTAVAILABLE},
    {"two_back_buffers", [](Params& p, UINT&, D3DDEVTYPE&, DWORD&) { p.BackBufferCount = 2; },
     D3DERR_INVALIDCALL},
    {"multisampling",
     [](Params& p, UINT&, D3DDEVTYPE&, DWORD&) {
         p.MultiSampleType = static_cast<D3DMULTISAMPLE_TYPE>(2);
     },
     D3DERR_INVALIDCALL},
    {"no_swap_effect",
     [](Params& p, UINT&, D3DDEVTYPE&, DWORD&) { p.SwapEffect = static_cast<D3DSWAPEFFECT>(0); },
     D3DERR_INVALIDCALL},
    {"interval_two", [](Params& p, UINT&, D3DDEVTYPE&, DWORD&) { p.PresentationInterval = 2; },
     D3DERR_INVALIDCALL},
    {"too_wide", [](Params& p, UINT&, D3DDEVTYPE&, DWORD&) { p.BackBufferWidth = 16385; },
     D3DERR_INVALIDCALL},
    {"too_tall", [](Params& p, UINT&, D3DDEVTYPE&, DWORD&) { p.BackBufferHeight = 16385; },
     D3DERR_INVALIDCALL},
    {"not_a_window",
     [](Params& p, UINT&, D3DDEVTYPE&, DWORD&) {
         // An arbitrary non-null number, so a check for null alone would not catch it.
         p.hDeviceWindow = reinterpret_cast<HWND>(std::uintptr_t{0x1234});
     },
     D3DERR_INVALIDCALL},
};

class CreateDeviceRefusals : public CreateDevice,
                             public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CreateDeviceRefusals, ReturnTheErrorAndNoDevice)
{
    UINT adapter = D3DADAPTER_DEFAULT;
    D3DDEVTYPE type = D3DDEVTYPE_HAL;
    DWORD flags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    // Runs after SetUp, so the row's change lands on top of the accepted defaults.
    GetParam().change(pp_, adapter, type, flags);
    // Any non-null address serves, as it is only compared and never followed. Starting from null
    // would not show whether the call wrote the pointer.
    auto* const untouched = reinterpret_cast<IDirect3DDevice9*>(&pp_); // must come back null
    device_ = untouched;
    EXPECT_EQ(create(adapter, type, flags), GetParam().expected);
    EXPECT_EQ(device_, nullptr);
    // If the call did not write the pointer, TearDown would call Release through the address of
    // pp_, which is not a device. A real device created by mistake is left for TearDown to
    // release.
    if (device_ == untouched) {
        device_ = nullptr;
    }
}

// The row name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CreateDeviceRefusals, ::testing::ValuesIn(kRefusals),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(CreateDevice, RefusesMissingArguments)
{
    EXPECT_EQ(direct3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_.handle(),
                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING, nullptr, &device_),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(direct3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_.handle(),
                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp_, nullptr),
              D3DERR_INVALIDCALL);
    // With only hDeviceWindow null the focus window would be used, so both must be null to leave
    // no window at all.
    pp_.hDeviceWindow = nullptr;
    EXPECT_EQ(direct3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp_, &device_),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device_, nullptr);
}

TEST_F(CreateDevice, RefusesADestroyedWindow)
{
    // The window still exists when SetUp builds pp_ and is gone when create() runs, so
    // CreateDevice has to check the window itself.
    window_.destroy();
    EXPECT_EQ(create(), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_, nullptr);
}

// The focus window stands in when hDeviceWindow is null; REF and SW give the same device.
TEST_F(CreateDevice, AcceptsTheVariantsItSupports)
{
    pp_.hDeviceWindow = nullptr;
    pp_.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp_.SwapEffect = D3DSWAPEFFECT_COPY;
    pp_.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    for (D3DDEVTYPE type : {D3DDEVTYPE_HAL, D3DDEVTYPE_REF, D3DDEVTYPE_SW}) {
        // The extra 0x2 bit checks that a flag beside the vertex processing one does not cause a
        // refusal.
        ASSERT_EQ(create(0, type, D3DCREATE_HARDWARE_VERTEXPROCESSING | 0x2), D3D_OK) << type;
        // Each device has to go before the next create() overwrites device_, and the pointer is
        // nulled so TearDown does not release the last one again.
        EXPECT_EQ(device_->Release(), 0u);
        device_ = nullptr;
    }
}

// A zero size is the client area; UNKNOWN is the display's format, X8R8G8B8.
TEST_F(CreateDevice, FillsInSizeAndFormat)
{
    RECT client{};
    ASSERT_TRUE(GetClientRect(window_.handle(), &client));
    pp_.BackBufferWidth = 0;
    pp_.BackBufferHeight = 0;
    pp_.BackBufferFormat = D3DFMT_UNKNOWN;
    ASSERT_EQ(create(), D3D_OK);
    EXPECT_EQ(pp_.BackBufferWidth, static_cast<UINT>(client.right - client.left));
    EXPECT_EQ(pp_.BackBufferHeight, static_cast<UINT>(client.bottom - client.top));
    EXPECT_EQ(pp_.BackBufferFormat, D3DFMT_X8R8G8B8);
    // Checks that the surface really has the size and format reported in pp_, not just that pp_
    // was filled in. GetBackBuffer adds a reference, which must be released before TearDown counts
    // live objects.
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(surface->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, pp_.BackBufferWidth);
    EXPECT_EQ(desc.Height, pp_.BackBufferHeight);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    surface->Release();
}

// Without a depth buffer ZENABLE starts FALSE, clearing depth fails, and lines draw
// with no depth test even when ZENABLE is set.
TEST_F(CreateDevice, WithoutADepthBuffer)
{
    pp_.EnableAutoDepthStencil = FALSE;
    pp_.AutoDepthStencilFormat = D3DFMT_UNKNOWN;
    ASSERT_EQ(create(), D3D_OK);
    // Preloaded with the opposite value, so reading FALSE proves the call wrote it.
    DWORD zenable = TRUE;
    ASSERT_EQ(device_->GetRenderState(D3DRS_ZENABLE, &zenable), D3D_OK);
    EXPECT_EQ(zenable, static_cast<DWORD>(D3DZB_FALSE));
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_ZENABLE, TRUE), D3D_OK);
    // NEVER would reject every pixel if a depth test ran, so one lit pixel is enough to show that
    // none does.
    ASSERT_EQ(device_->SetRenderState(D3DRS_ZFUNC, D3DCMP_NEVER), D3D_OK);
    // A new device starts with lighting on, and with no lights the line would come out black
    // instead of white.
    ASSERT_EQ(device_->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
    IDirect3DVertexBuffer9* vb = nullptr;
    // 32 bytes hold two vertices of 16: three floats and a four-byte colour.
    ASSERT_EQ(device_->CreateVertexBuffer(32, 0, D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_MANAGED, &vb,
                                          nullptr),
              D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
    // Both ends are the origin, which the default identity transforms leave at the centre of the
    // 800×600 target: one pixel at column 400, row 300.
    const Vertex line[] = {{0, 0, 0.5f, kWhite}, {0, 0, 0.5f, kWhite}};
    std::memcpy(data, line, sizeof line);
    vb->Unlock();
    device_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    device_->SetStreamSource(0, vb, 0, sizeof(Vertex));
    // The device keeps its own reference to the bound stream, so the buffer outlives this release
    // and is still there for the draw.
    vb->Release();
    device_->BeginScene();
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_LINELIST, 0, 1), D3D_OK);
    device_->EndScene();
    const std::vector<std::uint32_t> pixels = read_back_buffer(device_, 800, 600);
    EXPECT_EQ(pixels[300u * 800u + 400u], 0xFFFFFFFFu);
}

} // namespace
} // namespace d3d9_test
