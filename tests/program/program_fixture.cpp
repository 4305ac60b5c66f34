/*
 * Starts the program afresh for each test and reads its results back through the global device. A
 * test may first put a recorder in that device's place, and the readings then pass through it
 * unchanged. The screen and aspect calculations use whatever transforms the last frame left set,
 * so they follow a draw.
 */
#include "program_fixture.h"

#include "d3d9/standin.h"
#include "scene/scene_state.h"

#include <cmath>
#include <cstdlib>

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
    // Set before the program is built because SDL reads the variable when its video starts; the 1
    // overwrites any value already there.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    reset_scene_state();
    program.emplace();
    ASSERT_TRUE(program->ready()) << program->error();
    window = program->window();
}

void ProgramTest::TearDown()
{
    program.reset();
    EXPECT_EQ(standin::d3d9::live_objects(), 0);
}

RecordingDevice& ProgramTest::record()
{
    // The recorder takes its own reference to the real device, so the release below cannot destroy
    // it.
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
    // A perspective matrix has _11 = _22 / aspect, so a 1000 x 500 view gives 2.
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
    // Clip coordinates run from -1 to 1 with y upwards, hence the flip: (0.5, 0.5) lands on pixel
    // (600, 150).
    return {static_cast<LONG>(std::lround((1.0f + clip.x) * 400.0f)),
            static_cast<LONG>(std::lround((1.0f - clip.y) * 300.0f))};
}
