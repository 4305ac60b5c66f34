// bench_present: the cost of Present stretching the 800 x 600 back buffer into client
// areas of 400x300, 800x600 and 1600x1200 on a real X server (run it under Xvfb), beside
// the floor of filling each client area's pixels with memset.
#include "results.h"
#include "session.h"

#include <benchmark/benchmark.h>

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

constexpr Size kSizes[] = {{400, 300}, {800, 600}, {1600, 1200}};

std::string size_name(const Size& s)
{
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

void present_into(benchmark::State& state, IDirect3DDevice9* d3d, HWND window)
{
    for (auto _ : state) {
        if (FAILED(d3d->Present(nullptr, nullptr, window, nullptr))) {
            state.SkipWithError("Present failed");
            return;
        }
    }
    bench::pump_messages();
}

void fill_floor(benchmark::State& state, Size size)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.width) * size.height);
    for (auto _ : state) {
        std::memset(pixels.data(), 0, pixels.size() * 4);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

} // namespace

int main(int argc, char** argv)
{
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
    d3d->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF205080u, 1.0f, 0);
    std::vector<HWND> windows;
    for (const Size& size : kSizes) {
        HWND window = bench::make_window(size.width, size.height);
        RECT client = {};
        if (window == nullptr || !GetClientRect(window, &client) || client.right != size.width ||
            client.bottom != size.height) {
            std::fprintf(stderr,
                         "bench_present: no %s client area (is a window manager "
                         "running?)\n",
                         size_name(size).c_str());
            return 1;
        }
        windows.push_back(window);
        benchmark::RegisterBenchmark(("present/" + size_name(size)).c_str(), present_into, d3d,
                                     window);
        benchmark::RegisterBenchmark(("floor/" + size_name(size)).c_str(), fill_floor, size);
    }
    const bench::Figures figures = bench::run_benchmarks(argc, argv);
    std::printf("\nmachine: %s", bench::machine().c_str());
    std::printf("\n== Present under X11 (800x600 back buffer, medians)\n");
    for (const Size& size : kSizes) {
        const double present = bench::figure(figures, "present/" + size_name(size)).ns;
        const double floor = bench::figure(figures, "floor/" + size_name(size)).ns;
        std::printf("into %-9s %8.1f us   RATIO Present / memset of the client area %s\n",
                    size_name(size).c_str(), present / 1e3, bench::ratio(present, floor).c_str());
    }
    for (HWND window : windows) {
        DestroyWindow(window);
    }
    bench::pump_messages();
    return 0;
}
