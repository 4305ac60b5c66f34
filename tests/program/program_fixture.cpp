#include "program_fixture.h"

#include "d3d9/standin.h"
#include "scene/scene_state.h"

#include <cmath>
#include <cstdlib>

namespace {

const wchar_t* const kClassName = L"ProgramTestClass";

} // namespace

void reset_scene_state()
{
    eyeOffsetX = 0.0f;
    eyeOffsetY = 0.0f;
    eyeOffsetZ = 0.0f;
    angle = 0.0f;
    boxSize = 1.0f;
}

void ProgramTest::SetUp()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    standin::d3d9::set_present_immediately(true);
    reset_scene_state();

    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(WNDCLASSEXW);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = window_procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    ASSERT_NE(RegisterClassExW(&wc), 0);
    window = CreateWindowExW(0, kClassName, L"Our Direct3D Program", WS_OVERLAPPEDWINDOW, 0, 0, 800,
                             600, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    setup_device(window);
    ASSERT_NE(device, nullptr);
    set_projection(800, 600);
}

void ProgramTest::TearDown()
{
    release_device();
    if (window != nullptr) {
        DestroyWindow(window);
    }
    // WM_DESTROY posted the quit message; take it so the next test starts clean.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    UnregisterClassW(kClassName, GetModuleHandleW(nullptr));
    EXPECT_EQ(standin::d3d9::live_objects(), 0);
}

RecordingDevice& ProgramTest::record()
{
    recorder = new RecordingDevice(device);
    device->Release(); // the recorder holds the real device now
    device = recorder;
    return *recorder;
}

void ProgramTest::dispatch_messages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

Image ProgramTest::back_buffer()
{
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
    D3DLOCKED_RECT locked = {};
    EXPECT_EQ(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    Image image = image_from_pixels(locked.pBits, 800, 600, locked.Pitch);
    surface->UnlockRect();
    surface->Release();
    return image;
}

float ProgramTest::projection_aspect()
{
    D3DMATRIX projection = {};
    EXPECT_EQ(device->GetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
    return projection._22 / projection._11;
}

POINT project_to_screen(const D3DXVECTOR3& point)
{
    D3DXMATRIX view;
    D3DXMATRIX projection;
    device->GetTransform(D3DTS_VIEW, &view);
    device->GetTransform(D3DTS_PROJECTION, &projection);
    const D3DXMATRIX viewProjection = view * projection;
    D3DXVECTOR3 clip;
    D3DXVec3TransformCoord(&clip, &point, &viewProjection);
    return {static_cast<LONG>(std::lround((1.0f + clip.x) * 400.0f)),
            static_cast<LONG>(std::lround((1.0f - clip.y) * 300.0f))};
}
