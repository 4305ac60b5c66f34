/*
 * Gives each DeviceTest a fresh device on its own window and checks at the end that nothing is
 * still alive. SetUp turns lighting off and clears colour and depth, so a test starts from a known
 * frame. Draws go through a vertex buffer made for that one call, and results are read by copying
 * the whole back buffer out. WindowedDevice builds the same chain of window, IDirect3D9 and device
 * without expectations of its own, leaving a null device for the caller to check.
 */
#include "device_fixture.h"

#include "win32/sdl/bridge.h"

#include <cstdlib>
#include <cstring>

namespace d3d9_test {
namespace {

constexpr const wchar_t* kClassName = L"d3d9_tests";

void register_class_once()
{
    // The static initialiser runs once per process, because registering the same class name twice
    // fails; later calls only check the stored result again.
    static const bool registered = [] {
        // The final 0 keeps a driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 0); // also when run outside CTest
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kClassName;
        return RegisterClassExW(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
}

} // namespace

TestWindow::TestWindow(int width, int height)
{
    register_class_once();
    window_ = CreateWindowExW(0, kClassName, L"d3d9 test", WS_OVERLAPPEDWINDOW, 0, 0, width, height,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    EXPECT_NE(window_, nullptr);
}

TestWindow::~TestWindow()
{
    destroy();
}

// Nulling the handle lets a test destroy the window early and the destructor run afterwards
// without effect.
void TestWindow::destroy()
{
    if (window_ != nullptr) {
        DestroyWindow(window_);
        window_ = nullptr;
    }
}

std::vector<std::uint32_t> read_back_buffer(IDirect3DDevice9* device, int width, int height)
{
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height);
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
    if (surface == nullptr) {
        return out;
    }
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // The zeroed D3DLOCKED_RECT keeps pBits null if LockRect fills nothing in; no row is then
    // copied and the result stays all zeros.
    for (int y = 0; y < height && locked.pBits != nullptr; ++y) {
        // Pitch counts bytes and may exceed width * 4, so rows are copied one at a time into the
        // tightly packed result.
        const auto* row = static_cast<const unsigned char*>(locked.pBits) + y * locked.Pitch;
        std::memcpy(out.data() + static_cast<std::size_t>(y) * width, row,
                    static_cast<std::size_t>(width) * 4);
    }
    EXPECT_EQ(surface->UnlockRect(), D3D_OK);
    surface->Release();
    return out;
}

void DeviceTest::SetUp()
{
    // A fatal failure in SetUp skips the test body but not TearDown, which therefore checks both
    // pointers for null.
    ASSERT_NE(window_.handle(), nullptr);
    direct3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(direct3d_, nullptr);
    D3DPRESENT_PARAMETERS pp = immediate_presentation(window_.handle());
    ASSERT_EQ(direct3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_.handle(),
                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device_),
              D3D_OK);
    ASSERT_NE(device_, nullptr);
    set(D3DRS_LIGHTING, FALSE);
    clear();
}

void DeviceTest::TearDown()
{
    if (device_ != nullptr) {
        EXPECT_EQ(device_->Release(), 0u);
    }
    if (direct3d_ != nullptr) {
        EXPECT_EQ(direct3d_->Release(), 0u);
    }
    EXPECT_EQ(standin::d3d9::live_objects(), 0);
}

Vertex DeviceTest::at(double x, double y, float z, D3DCOLOR colour)
{
    // sx = (1 + cx)·W/2 and sy = (1 - cy)·H/2 with w = 1.
    const double cx = 2.0 * x / kWidth - 1.0;
    // Screen y grows downwards and clip y upwards, hence the flip: at(200, 150) gives (-0.5, 0.5).
    // Nothing is clamped, so x = -30 gives -1.075, off the target.
    const double cy = 1.0 - 2.0 * y / kHeight;
    return {static_cast<float>(cx), static_cast<float>(cy), z, colour};
}

// The count is of primitives, not vertices: 12 vertices make 6 lines in a list.
HRESULT DeviceTest::draw(D3DPRIMITIVETYPE type, const std::vector<Vertex>& vertices, UINT count)
{
    const UINT bytes = static_cast<UINT>(vertices.size() * sizeof(Vertex));
    IDirect3DVertexBuffer9* buffer = nullptr;
    EXPECT_EQ(device_->CreateVertexBuffer(bytes, 0, D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_MANAGED,
                                          &buffer, nullptr),
              D3D_OK);
    if (buffer == nullptr) {
        return E_FAIL;
    }
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, vertices.data(), bytes);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(device_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE), D3D_OK);
    EXPECT_EQ(device_->SetStreamSource(0, buffer, 0, sizeof(Vertex)), D3D_OK);
    EXPECT_EQ(device_->BeginScene(), D3D_OK);
    // The result is held back so that EndScene and the clean-up run even when the draw fails.
    const HRESULT drawn = device_->DrawPrimitive(type, 0, count);
    EXPECT_EQ(device_->EndScene(), D3D_OK);
    // Unbound before the Release below, so the device no longer refers to the buffer.
    EXPECT_EQ(device_->SetStreamSource(0, nullptr, 0, 0), D3D_OK);
    buffer->Release();
    return drawn;
}

PixelSet DeviceTest::lit(std::uint32_t background)
{
    const std::vector<std::uint32_t> all = pixels();
    PixelSet out;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // All 32 bits are compared, so the background needs its top byte set, as stored pixels
            // have it.
            if (all[static_cast<std::size_t>(y) * kWidth + x] != background) {
                out.insert({x, y});
            }
        }
    }
    return out;
}

void DeviceTest::set(D3DRENDERSTATETYPE state, DWORD value)
{
    ASSERT_EQ(device_->SetRenderState(state, value), D3D_OK);
}

void DeviceTest::clear(D3DCOLOR colour, float z)
{
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, colour, z, 0), D3D_OK);
}

WindowedDevice::WindowedDevice(int window_width, int window_height, int width, int height)
    : window_(window_width, window_height)
{
    direct3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS pp = immediate_presentation(window_.handle());
    pp.BackBufferWidth = static_cast<UINT>(width);
    pp.BackBufferHeight = static_cast<UINT>(height);
    if (direct3d_ != nullptr &&
        FAILED(direct3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_.handle(),
                                       D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device_))) {
        // Keeps the destructor from releasing anything after a failed creation.
        device_ = nullptr;
    }
}

WindowedDevice::~WindowedDevice()
{
    // The device goes before the IDirect3D9 that made it; window_, a member, outlives both.
    if (device_ != nullptr) {
        device_->Release();
    }
    if (direct3d_ != nullptr) {
        direct3d_->Release();
    }
}

SDL_Window* WindowedDevice::sdl() const
{
    return standin::win32::sdl_window(window_.handle());
}

} // namespace d3d9_test
