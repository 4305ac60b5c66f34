// bench_present: Present into client areas of 400x300, 798x575 (what a window manager's
// frame leaves of an 800 x 600 window), 800x600 and 1600x1200 on a real X server (run it
// under Xvfb), the 800 x 600 back buffer stretched over them. Each frame draws 90 boxes of
// which one turns a degree, as the program's letter does: Present sends what changed, and,
// as the reference in the same run, everything (the device's memories switched off). Beside them
// the floor of filling each client area's pixels with memset.
#include "results.h"
#include "scenes.h"
#include "session.h"

#include "d3d9/standin.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Size {
    int width;
    int height;
};

constexpr Size kSizes[] = {{400, 300}, {798, 575}, {800, 600}, {1600, 1200}};

// main builds benchmark names with this when it registers them and again when it looks up their
// figures, so both places must keep the same text: {798, 575} gives "798x575".
std::string size_name(const Size& s)
{
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

struct Scene {
    bench::BoxScene boxes = bench::make_box_scene(90);
    // Initialised from boxes, so it must stay declared after it. It keeps the starting pose,
    // because draw overwrites worlds[0] every frame and turning the previous result instead would
    // pile up rounding errors.
    D3DXMATRIX first = boxes.worlds[0];
    IDirect3DVertexBuffer9* buffer = nullptr;
};

Scene* scene = nullptr;

// One frame: the boxes, the first turned by `degrees` about its own vertical axis.
void draw(IDirect3DDevice9* d3d, long degrees)
{
    D3DXMATRIX turn;
    // The remainder keeps the angle below a full turn before it becomes radians: frame 450 gives
    // 90 degrees, about 1.571.
    D3DXMatrixRotationY(&turn, static_cast<float>(degrees % 360) * 0.0174532924f);
    // Row vectors apply the left matrix first, so the box turns in its own space and is then
    // placed; the other order would swing it about the world's axis.
    scene->boxes.worlds[0] = turn * scene->first;
    d3d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    d3d->BeginScene();
    bench::draw_boxes(d3d, scene->boxes);
    d3d->EndScene();
}

void present_into(benchmark::State& state, IDirect3DDevice9* d3d, HWND window, bool everything)
{
    long frame = 0;
    long long pixels = 0;
    // The runs share one device, so each sets the memories it needs and switches them all back on
    // after the loop, which a failed Present also reaches through the break.
    standin::d3d9::set_memories(d3d, everything ? 0u : standin::d3d9::kAllMemories);
    for (auto _ : state) {
        draw(d3d, ++frame);
        if (FAILED(d3d->Present(nullptr, nullptr, window, nullptr))) {
            state.SkipWithError("Present failed");
            break;
        }
        pixels += standin::d3d9::last_frame(d3d).pixels;
    }
    // The mean per frame; the lower bound of 1 avoids dividing by zero when no frame was drawn.
    state.counters["pixels"] =
        static_cast<double>(pixels) / static_cast<double>(std::max<long>(frame, 1));
    standin::d3d9::set_memories(d3d, standin::d3d9::kAllMemories);
    bench::pump_messages();
}

void fill_floor(benchmark::State& state, Size size)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width) * size.height);
    for (auto _ : state) {
        std::memset(pixels.data(), 0, pixels.size() * 4);
        // Nothing reads the buffer, so without these two calls the compiler could drop the memset.
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

int main(int argc, char** argv)
{
    // An inherited driver choice such as dummy would keep SDL off the X server, so it is cleared
    // before the session opens a window.
    unsetenv("SDL_VIDEODRIVER");
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "bench_present: needs an X server (DISPLAY); run it under Xvfb\n");
        return 1;
    }
    bench::DeviceSession session(800, 600, true);
    if (!session.ready()) {
        std::fprintf(stderr, "bench_present: no device on the X server\n");
        return 1;
    }
    IDirect3DDevice9* d3d = session.device();
    Scene boxes;
    scene = &boxes;
    const std::vector<bench::Vertex> box = bench::box_vertices(0xFFFFFF00u);
    // A Vertex is three floats and a colour, 16 bytes, so the box's 18 vertices take 288; the
    // stream stride below must match.
    boxes.buffer = bench::make_buffer(d3d, box.data(), static_cast<UINT>(box.size() * 16));
    d3d->SetStreamSource(0, boxes.buffer, 0, 16);
    std::vector<HWND> windows;
    for (const Size& size : kSizes) {
        HWND window = bench::make_window(size.width, size.height);
        RECT client = {};
        if (window == nullptr || !GetClientRect(window, &client) || client.right != size.width ||
            client.bottom != size.height) {
            std::fprintf(stderr,
                         "bench_present: no %s client area (is a window manager running?)\n",
                         size_name(size).c_str());
            return 1;
        }
        windows.push_back(window);
        const std::string name = size_name(size);
        // Registering only records the call; the timing happens in run_benchmarks, so the windows,
        // the buffer and the scene must last until then.
        benchmark::RegisterBenchmark(("present/changed/" + name).c_str(), present_into, d3d, window,
                                     false);
        benchmark::RegisterBenchmark(("present/everything/" + name).c_str(), present_into, d3d,
                                     window, true);
        benchmark::RegisterBenchmark(("floor/" + name).c_str(), fill_floor, size);
    }
    const bench::Figures figures = bench::run_benchmarks(argc, argv);
    std::printf("\nmachine: %s", bench::machine().c_str());
    std::printf("\n== A frame and its Present under X11 (800x600 back buffer, 90 boxes, one "
                "turning; medians)\n");
    for (const Size& size : kSizes) {
        const std::string name = size_name(size);
        const bench::Figure changed = bench::figure(figures, "present/changed/" + name);
        const bench::Figure all = bench::figure(figures, "present/everything/" + name);
        const double floor = bench::figure(figures, "floor/" + name).ns;
        std::printf("into %-9s sending what changed %8.1f us (%6.0f px)   everything %8.1f us   "
                    "RATIO %s   memset of the client area %6.1f us\n",
                    name.c_str(), changed.ns / 1e3,
                    changed.counters.count("pixels") != 0 ? changed.counters.at("pixels") : 0.0,
                    all.ns / 1e3, bench::ratio(changed.ns, all.ns).c_str(), floor / 1e3);
    }
    // Unbinds the buffer before giving up main's reference to it. The session's device outlives
    // both, as it goes when main returns.
    d3d->SetStreamSource(0, nullptr, 0, 0);
    boxes.buffer->Release();
    for (HWND window : windows) {
        DestroyWindow(window);
    }
    bench::pump_messages();
    return 0;
}
