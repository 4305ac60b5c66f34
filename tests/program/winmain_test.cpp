// The whole program through WinMain, headless: it draws frames until its window is
// closed, then draws no more, releases everything and returns 0; when the device or
// the matrix stack cannot be had it says so in one line, releases everything and
// returns 1.
#include "d3d9/standin.h"
#include "d3dx9/standin.h"
#include "graphics/device.h"
#include "scene/scene_state.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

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
        EXPECT_EQ(matrixStack, nullptr);
        EXPECT_EQ(standin::d3d9::live_objects(), 0);
        EXPECT_EQ(standin::d3dx9::live_objects(), 0);
    }
}

namespace {

// Whether the program's window class is registered now; a class still registered
// after WinMain returned means it left it (or a window of it) behind.
bool program_class_registered()
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"WindowClass";
    if (RegisterClassExW(&wc) == 0) {
        return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }
    UnregisterClassW(L"WindowClass", wc.hInstance);
    return false;
}

struct StartFailure {
    const char* what;
    void (*refuse)(bool on);
    const char* report; // the one line on stderr
};

// The case by its name, in test names and failure lines.
void PrintTo(const StartFailure& c, std::ostream* os)
{
    *os << c.what;
}

class WinMainStartFailure : public ::testing::TestWithParam<StartFailure> {};

TEST_P(WinMainStartFailure, SaysWhyInOneLineReleasesEverythingAndReturnsOne)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    standin::d3d9::set_present_immediately(true);
    reset_scene_state();
    // Should the start succeed after all, the first frame closes the window.
    FrameCounter counter{0, 1};
    standin::d3d9::set_present_observer(count_present, &counter);
    char commandLine[] = "";
    testing::internal::CaptureStderr();
    GetParam().refuse(true);
    const int result = WinMain(GetModuleHandleW(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
    GetParam().refuse(false);
    const std::string stderrText = testing::internal::GetCapturedStderr();
    standin::d3d9::set_present_observer(nullptr, nullptr);
    // Destroying the window posted the quit message that a running loop would have
    // taken; it must not end the next test's loop.
    MSG msg = {};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }

    EXPECT_EQ(result, 1);
    EXPECT_EQ(stderrText, GetParam().report);
    EXPECT_EQ(counter.presents, 0);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(direct3d, nullptr);
    EXPECT_EQ(matrixStack, nullptr);
    EXPECT_EQ(standin::d3d9::live_objects(), 0);
    EXPECT_EQ(standin::d3dx9::live_objects(), 0);
    EXPECT_FALSE(program_class_registered()) << "the window or its class was left behind";
}

INSTANTIATE_TEST_SUITE_P(
    WinMain, WinMainStartFailure,
    ::testing::Values(
        StartFailure{"device", standin::d3d9::set_devices_refused,
                     "Our Direct3D Program: could not create the Direct3D device: out of video "
                     "memory (D3DERR_OUTOFVIDEOMEMORY)\n"},
        StartFailure{"matrix_stack", standin::d3dx9::set_matrix_stacks_refused,
                     "Our Direct3D Program: could not create the matrix stack: out of memory "
                     "(E_OUTOFMEMORY)\n"}),
    [](const auto& param_info) { return std::string(param_info.param.what); });

} // namespace
