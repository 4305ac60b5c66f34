// The whole program through WinMain, headless: it draws frames until its window is
// closed, then draws no more, releases everything and returns 0.
#include "d3d9/standin.h"
#include "graphics/device.h"
#include "scene/scene_state.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

void reset_scene_state();

namespace {

struct FrameCounter {
    int presents = 0;
    int closeAfter = 0;
};

// At the frame asked for, the window manager asks the window to close.
void count_present(void* context)
{
    auto& counter = *static_cast<FrameCounter*>(context);
    if (++counter.presents == counter.closeAfter) {
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
}

} // namespace

TEST(WinMain, ClosingTheWindowEndsTheLoopWithoutAnotherFrameAndReturnsZero)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    standin::d3d9::set_present_immediately(true);
    for (const int frames : {1, 5}) {
        SCOPED_TRACE(frames);
        reset_scene_state();
        FrameCounter counter{0, frames};
        standin::d3d9::set_present_observer(count_present, &counter);
        char commandLine[] = "";
        const int result = WinMain(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
        standin::d3d9::set_present_observer(nullptr, nullptr);

        EXPECT_EQ(result, 0);
        EXPECT_EQ(counter.presents, frames);
        EXPECT_EQ(angle, static_cast<float>(frames));
        EXPECT_EQ(device, nullptr);
        EXPECT_EQ(direct3d, nullptr);
        EXPECT_EQ(standin::d3d9::live_objects(), 0);
    }
}
