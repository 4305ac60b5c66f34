// The program's frames around a lost device: while the device is lost nothing is drawn and
// each frame waits instead of running on; once the device can be reset, the program resets
// it with its own presentation parameters, gives it its render states and its last
// projection again, and draws on.
#include "program_fixture.h"

#include "d3d9/standin.h"
#include "scene.h"
#include "scene/frame.h"
#include "scene/scene_state.h"

#include <algorithm>
#include <chrono>

namespace {

long grass_pixels(const Image& image)
{
    return std::count(image.pixels.begin(), image.pixels.end(), scene::kGrid);
}

class LostDeviceProgram : public ProgramTest {
protected:
    void TearDown() override
    {
        standin::d3d9::set_devices_lost(false);
        ProgramTest::TearDown();
    }
};

TEST_F(LostDeviceProgram, IsWaitedForThenResetAndTheFramesGoOn)
{
    SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(1000, 500));
    RecordingDevice& calls = record();
    draw_frame();
    ASSERT_GT(grass_pixels(back_buffer()), 1000);

    standin::d3d9::set_devices_lost(true);
    draw_frame(); // its Present finds the device lost
    const int presents = calls.presents;
    const int clears = calls.clears;
    const float lostAt = angle;
    draw_frame();
    draw_frame();
    EXPECT_EQ(calls.presents, presents) << "presented while lost";
    EXPECT_EQ(calls.clears, clears) << "drew while lost";
    EXPECT_EQ(angle, lostAt) << "the animation ran on while lost";
    EXPECT_EQ(calls.cooperativeTests, 2) << "one test of the device per frame, no loop";
    EXPECT_TRUE(calls.resets.empty()) << "reset before the device could be";

    standin::d3d9::set_devices_lost(false);
    draw_frame();
    ASSERT_EQ(calls.resets.size(), 1u);
    const D3DPRESENT_PARAMETERS& pp = calls.resets.front();
    EXPECT_EQ(pp.BackBufferWidth, 800u);
    EXPECT_EQ(pp.BackBufferHeight, 600u);
    EXPECT_EQ(pp.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(pp.SwapEffect, D3DSWAPEFFECT_DISCARD);
    EXPECT_EQ(pp.hDeviceWindow, window);
    EXPECT_EQ(pp.Windowed, TRUE);
    EXPECT_EQ(pp.EnableAutoDepthStencil, TRUE);
    EXPECT_EQ(pp.AutoDepthStencilFormat, D3DFMT_D16);
    const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {
        {D3DRS_LIGHTING, FALSE}, {D3DRS_CULLMODE, D3DCULL_NONE}, {D3DRS_ZENABLE, TRUE}};
    for (const auto& [state, expected] : states) {
        DWORD value = 0;
        EXPECT_EQ(device->GetRenderState(state, &value), D3D_OK);
        EXPECT_EQ(value, expected) << "render state " << state;
    }
    EXPECT_NEAR(projection_aspect(), 2.0f, 1e-5f) << "the last projection, 1000 x 500";
    EXPECT_EQ(calls.presents, presents + 1);
    EXPECT_EQ(angle, lostAt + 1.0f);
    EXPECT_GT(grass_pixels(back_buffer()), 1000) << "the frame after the Reset";

    draw_frame();
    EXPECT_EQ(calls.cooperativeTests, 3) << "a device that is not lost is not tested";
    EXPECT_EQ(calls.resets.size(), 1u);
}

// While the device is lost each frame waits before it gives the loop back, so a lost
// device costs a few passes a second (20 at most), not a core: five frames take at least
// five waits. A loop that does not wait runs them in microseconds.
TEST_F(LostDeviceProgram, EachFrameWhileLostWaits)
{
    standin::d3d9::set_devices_lost(true);
    draw_frame(); // its Present finds the device lost
    constexpr int frames = 5;
    constexpr auto least = std::chrono::milliseconds(frames * 45); // 50 each, a little slack
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        draw_frame();
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, least) << frames << " frames of a lost device took "
                           << std::chrono::duration_cast<std::chrono::microseconds>(took).count()
                           << " us: the loop spins";
}

} // namespace
