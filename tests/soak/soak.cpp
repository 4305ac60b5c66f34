// The soak: the program's own frame cycle, headless, for many frames with keys and
// resizes interleaved (schedule.cpp). After each frame's messages it checks that the
// camera moved exactly as the keys said and the projection follows the client's shape;
// it samples the resident memory after a warm-up and at the end and requires the growth
// under 1 MiB; and after the device is released and the window destroyed it requires
// that no device or matrix object is left alive.
//
//     soak FRAMES    (a multiple of the schedule's period, at least two periods)
#include "capture/headless_program.h"
#include "d3d9/standin.h"
#include "d3dx9/standin.h"
#include "graphics/device.h"
#include "scene.h"
#include "scene/frame.h"
#include "scene/scene_state.h"
#include "schedule.h"
#include "win32/sdl/bridge.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kWarmUpFrames = 2000;
constexpr long kGrowthLimit = 1L << 20;

#if defined(SOAK_SANITIZED)
// AddressSanitizer keeps freed memory in quarantine, so resident memory grows anyway.
constexpr bool kBoundMemory = false;
#else
constexpr bool kBoundMemory = true;
#endif

long resident_bytes()
{
    long pages = 0;
    long resident = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

bool fail(const std::string& what)
{
    std::fprintf(stderr, "soak: %s\n", what.c_str());
    return false;
}

void dispatch_messages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The aspect the projection should have: the last client size that was not empty.
void note_client_size(SDL_Window* sdl, double& aspect)
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(sdl, &width, &height);
    if (width > 0 && height > 0) {
        aspect = static_cast<double>(width) / height;
    }
}

bool check_frame(int frame, const soak::Camera& camera, double aspect)
{
    const bool moved = eyeOffsetX == static_cast<float>(camera.x) &&
                       eyeOffsetY == static_cast<float>(camera.y) &&
                       eyeOffsetZ == static_cast<float>(camera.z);
    if (!moved) {
        return fail("frame " + std::to_string(frame) + ": the eye is off by (" +
                    std::to_string(eyeOffsetX - static_cast<float>(camera.x)) + ", " +
                    std::to_string(eyeOffsetY - static_cast<float>(camera.y)) + ", " +
                    std::to_string(eyeOffsetZ - static_cast<float>(camera.z)) + ")");
    }
    D3DMATRIX projection = {};
    device->GetTransform(D3DTS_PROJECTION, &projection);
    const double shown = static_cast<double>(projection._22) / projection._11;
    if (!(std::fabs(shown - aspect) <= 1e-5 * aspect)) { // NaN fails too
        return fail("frame " + std::to_string(frame) + ": projection aspect " +
                    std::to_string(shown) + ", client aspect " + std::to_string(aspect));
    }
    return true;
}

// The last frame, drawn from the camera's home, shows the grid.
bool grid_shown()
{
    IDirect3DSurface9* surface = nullptr;
    D3DLOCKED_RECT locked = {};
    D3DSURFACE_DESC desc = {};
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface)) ||
        FAILED(surface->GetDesc(&desc)) ||
        FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        if (surface != nullptr) {
            surface->Release();
        }
        return fail("cannot read the back buffer");
    }
    long grid = 0;
    for (UINT y = 0; y < desc.Height; ++y) {
        const auto* row = reinterpret_cast<const DWORD*>(static_cast<const char*>(locked.pBits) +
                                                         static_cast<long>(y) * locked.Pitch);
        for (UINT x = 0; x < desc.Width; ++x) {
            grid += (row[x] & scene::kRgbMask) == scene::kGrid ? 1 : 0;
        }
    }
    surface->UnlockRect();
    surface->Release();
    return grid > 0 ? true : fail("the last frame shows no grid");
}

struct Figures {
    int frames = 0;
    long warm_resident = 0;
    long end_resident = 0;
};

// Runs the frames; the warm-up sample is taken once kWarmUpFrames frames are drawn.
bool soak_frames(HWND window, Figures& figures)
{
    SDL_Window* sdl = standin::win32::sdl_window(window);
    soak::Camera camera;
    double aspect = 800.0 / 600.0;
    for (int frame = 0; frame < figures.frames; ++frame) {
        if (frame == kWarmUpFrames) {
            figures.warm_resident = resident_bytes();
        }
        soak::push_events_before(frame, sdl, camera);
        dispatch_messages();
        note_client_size(sdl, aspect);
        if (!check_frame(frame, camera, aspect)) {
            return false;
        }
        draw_frame();
    }
    figures.end_resident = resident_bytes();
    return grid_shown();
}

bool check_figures(const Figures& figures)
{
    const long growth = figures.end_resident - figures.warm_resident;
    std::printf("frames soaked: %d\n", figures.frames);
    std::printf("resident after %d frames: %ld KiB\n", kWarmUpFrames, figures.warm_resident / 1024);
    std::printf("resident at the end: %ld KiB\n", figures.end_resident / 1024);
    std::printf("growth: %ld KiB (limit %ld KiB%s)\n", growth / 1024, kGrowthLimit / 1024,
                kBoundMemory ? "" : ", not applied under AddressSanitizer");
    if (kBoundMemory && growth >= kGrowthLimit) {
        return fail("resident memory grew by " + std::to_string(growth) + " bytes");
    }
    return true;
}

bool check_released()
{
    const long devices = standin::d3d9::live_objects();
    const long stacks = standin::d3dx9::live_objects();
    std::printf("live objects after release: device %ld, matrix %ld\n", devices, stacks);
    return devices == 0 && stacks == 0 ? true : fail("objects are left alive after release");
}

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Figures figures;
    figures.frames = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (figures.frames <= kWarmUpFrames || figures.frames % soak::kPeriod != 0) {
        std::fprintf(stderr, "usage: soak FRAMES (a multiple of %d above %d)\n", soak::kPeriod,
                     kWarmUpFrames);
        return 2;
    }
    bool soaked = false;
    {
        const HeadlessProgram program;
        if (!program.ready()) {
            fail(program.error());
            return 1;
        }
        soaked = soak_frames(program.window(), figures);
    }
    const bool bounded = soaked && check_figures(figures);
    const bool released = check_released();
    return bounded && released ? 0 : 1;
}
