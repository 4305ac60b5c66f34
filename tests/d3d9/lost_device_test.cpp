// A lost device, as after a display-mode change, lost and given back with the stand-in's own
// control: while lost nothing is drawn or shown and nothing can be reset; once it can be,
// TestCooperativeLevel says so until a Reset makes the device again from its parameters,
// its state back at the defaults and its vertex buffers kept.
#include "device_fixture.h"
#include "win32/sdl/bridge.h"

#include <SDL.h>

#include <cstring>

namespace d3d9_test {
namespace {

class LostDevice : public DeviceTest {
protected:
    void TearDown() override
    {
        standin::d3d9::set_devices_lost(false);
        DeviceTest::TearDown();
    }

    D3DPRESENT_PARAMETERS parameters(UINT width = kWidth, UINT height = kHeight) const
    {
        D3DPRESENT_PARAMETERS pp = immediate_presentation(window_.handle());
        pp.BackBufferWidth = width;
        pp.BackBufferHeight = height;
        return pp;
    }

    HRESULT present() { return device_->Present(nullptr, nullptr, nullptr, nullptr); }

    // The window's client area as presented, each pixel 0xRRGGBB.
    std::uint32_t shown(int x, int y)
    {
        SDL_Surface* surface = SDL_GetWindowSurface(standin::win32::sdl_window(window_.handle()));
        EXPECT_NE(surface, nullptr);
        if (surface == nullptr) {
            return 0;
        }
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) +
                          static_cast<std::ptrdiff_t>(y) * surface->pitch;
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, 4);
        return pixel & 0xFFFFFFu;
    }
};

TEST_F(LostDevice, ANeverLostDeviceIsReadyAndMayBeResetAnyway)
{
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    D3DPRESENT_PARAMETERS pp = parameters();
    EXPECT_EQ(device_->Reset(&pp), D3D_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(present(), D3D_OK);
}

// Drawn while lost: nothing. Shown: nothing, and the window keeps the last picture.
TEST_F(LostDevice, WhileLostNothingIsDrawnShownOrReset)
{
    clear(0xFF0000FFu);
    ASSERT_EQ(present(), D3D_OK);
    ASSERT_EQ(shown(10, 10), 0x0000FFu);
    standin::d3d9::set_devices_lost(true);
    EXPECT_EQ(present(), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
    D3DPRESENT_PARAMETERS pp = parameters();
    EXPECT_EQ(device_->Reset(&pp), D3DERR_DEVICELOST);
    EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0), D3D_OK);
    EXPECT_EQ(draw_line(at(0, 20), at(700, 20)), D3D_OK);
    EXPECT_EQ(present(), D3DERR_DEVICELOST);
    EXPECT_EQ(pixel(10, 10), 0xFF0000FFu) << "the Clear drew while lost";
    EXPECT_EQ(pixel(300, 20), 0xFF0000FFu) << "the line drew while lost";
    EXPECT_EQ(shown(10, 10), 0x0000FFu);
}

// Once the loss is over, the device says it wants a Reset, and Present fails until then.
// A Reset is refused while a surface of the back buffer is held; the device stays lost.
TEST_F(LostDevice, OnceItCanBeResetItWaitsForAResetThatHoldsNoBackBuffer)
{
    standin::d3d9::set_devices_lost(true);
    EXPECT_EQ(present(), D3DERR_DEVICELOST);
    standin::d3d9::set_devices_lost(false);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(present(), D3DERR_DEVICELOST);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
    D3DPRESENT_PARAMETERS pp = parameters();
    EXPECT_EQ(device_->Reset(&pp), D3DERR_INVALIDCALL);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    surface->Release();
    pp.Windowed = FALSE;
    EXPECT_EQ(device_->Reset(&pp), D3DERR_INVALIDCALL) << "a full-screen device";
    EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    pp = parameters();
    ASSERT_EQ(device_->Reset(&pp), D3D_OK);
    EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(present(), D3D_OK);
}

// After a Reset the render states and transforms are the defaults again and nothing is bound,
// but a vertex buffer made before draws as it did; the first Present shows the whole new
// frame, not only what changed in it.
TEST_F(LostDevice, AResetKeepsTheBuffersAndGivesTheDefaultStateBack)
{
    const std::vector<Vertex> line = {at(0, 40, 0.5f, 0xFFFFFF00u), at(799, 40, 0.5f, 0xFFFFFF00u)};
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device_->CreateVertexBuffer(32, 0, D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_MANAGED,
                                          &buffer, nullptr),
              D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, line.data(), 32);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    const D3DMATRIX moved = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1}}};
    ASSERT_EQ(device_->SetTransform(D3DTS_WORLD, &moved), D3D_OK);
    clear(0xFF0000FFu);
    ASSERT_EQ(present(), D3D_OK);
    standin::d3d9::set_devices_lost(true);
    EXPECT_EQ(present(), D3DERR_DEVICELOST);
    standin::d3d9::set_devices_lost(false);
    D3DPRESENT_PARAMETERS pp = parameters();
    ASSERT_EQ(device_->Reset(&pp), D3D_OK);

    DWORD value = 0;
    EXPECT_EQ(device_->GetRenderState(D3DRS_LIGHTING, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(TRUE));
    D3DMATRIX world{};
    EXPECT_EQ(device_->GetTransform(D3DTS_WORLD, &world), D3D_OK);
    EXPECT_EQ(world._41, 0.0f);
    EXPECT_EQ(device_->GetFVF(&value), D3D_OK);
    EXPECT_EQ(value, 0u);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_LINELIST, 0, 1), D3DERR_INVALIDCALL) << "unbound";
    ASSERT_EQ(device_->EndScene(), D3D_OK);

    set(D3DRS_LIGHTING, FALSE);
    ASSERT_EQ(device_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE), D3D_OK);
    ASSERT_EQ(device_->SetStreamSource(0, buffer, 0, 16), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_LINELIST, 0, 1), D3D_OK);
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    ASSERT_EQ(present(), D3D_OK);
    EXPECT_EQ(pixel(10, 40), 0xFFFFFF00u);
    EXPECT_EQ(shown(10, 40), 0xFFFF00u);
    EXPECT_EQ(shown(10, 10), 0x000000u) << "the whole new frame is shown";
    device_->SetStreamSource(0, nullptr, 0, 0);
    EXPECT_EQ(buffer->Release(), 0u);
}

TEST_F(LostDevice, AResetMayGiveTheBackBufferAnotherSize)
{
    D3DPRESENT_PARAMETERS pp = parameters(1000, 500);
    ASSERT_EQ(device_->Reset(&pp), D3D_OK);
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(surface->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 1000u);
    EXPECT_EQ(desc.Height, 500u);
    surface->Release();
    D3DVIEWPORT9 viewport{};
    ASSERT_EQ(device_->GetViewport(&viewport), D3D_OK);
    EXPECT_EQ(viewport.Width, 1000u);
    EXPECT_EQ(viewport.Height, 500u);
}

} // namespace
} // namespace d3d9_test
