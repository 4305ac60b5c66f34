// Benchmarks of the frame as the running program pays for it: draw_frame with its Present
// into the window surface, the camera still (only the letter moves) and moving (every
// frame differs everywhere), the device drawing and sending only what changed and, as
// the reference, every tile (set_full_frames). Each hot, frame after frame, and cold:
// between frames 64 MB are streamed through, as the 16 ms the running program sleeps
// between frames lets other work take the caches. Beside them the floor, both buffers
// filled with memset, hot and cold.
#include "frame_bench.h"
#include "scenes.h"

#include "scene/frame.h"
#include "scene/scene_state.h"

#include "d3d9/standin.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace bench {
namespace {

// 64 MB, twice the last-level cache of the machines at hand; read and written in whole
// cache lines so that what the frame had in any cache is gone.
struct Evictor {
    std::vector<std::uint64_t> block = std::vector<std::uint64_t>(std::size_t{64} << 17);

    void run()
    {
        for (std::size_t i = 0; i < block.size(); i += 8) {
            block[i] += 1;
        }
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
};

enum class Camera { still, moving };

// The camera moving: the eye steps a tenth of a unit to the side and back, so that every
// frame's view differs from the last one's.
void step_camera(Camera camera, long frame)
{
    if (camera == Camera::moving) {
        eyeOffsetX = frame % 2 == 0 ? 0.1f : 0.0f;
    }
}

// Tiles drawn and pixels sent per frame, from the device's own figures.
struct Sent {
    standin::d3d9::TileFigures tiles = standin::d3d9::tile_figures();
    standin::d3d9::PresentFigures present = standin::d3d9::present_figures();

    void report(benchmark::State& state) const
    {
        const standin::d3d9::TileFigures t = standin::d3d9::tile_figures();
        const standin::d3d9::PresentFigures p = standin::d3d9::present_figures();
        const auto frames = static_cast<double>(state.iterations());
        state.counters["tiles"] = static_cast<double>(t.drawn - tiles.drawn) / frames;
        state.counters["pixels"] = static_cast<double>(p.pixels - present.pixels) / frames;
    }
};

void frame(benchmark::State& state, Camera camera, bool full, bool cold)
{
    using Clock = std::chrono::steady_clock;
    Evictor evictor;
    standin::d3d9::set_full_frames(full);
    draw_frame(); // the window surface made, the last frame known
    const Sent before;
    long n = 0;
    for (auto _ : state) {
        step_camera(camera, n++);
        if (cold) {
            evictor.run();
        }
        const Clock::time_point start = Clock::now();
        draw_frame();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    before.report(state);
    eyeOffsetX = 0.0f;
    standin::d3d9::set_full_frames(false);
}

void floor(benchmark::State& state, bool cold)
{
    using Clock = std::chrono::steady_clock;
    Evictor evictor;
    Floor buffers;
    for (auto _ : state) {
        if (cold) {
            evictor.run();
        }
        const Clock::time_point start = Clock::now();
        buffers.fill();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

} // namespace

void register_frame_benchmarks()
{
    struct Case {
        const char* name;
        Camera camera;
        bool full;
    };
    constexpr Case kCases[] = {{"still", Camera::still, false},
                               {"moving", Camera::moving, false},
                               {"every_tile", Camera::still, true}};
    for (const bool cold : {false, true}) {
        const std::string heat = cold ? "cold/" : "hot/";
        for (const Case& c : kCases) {
            auto* b = benchmark::RegisterBenchmark(("run/" + heat + c.name).c_str(), frame,
                                                   c.camera, c.full, cold);
            b->UseManualTime()->Unit(benchmark::kMicrosecond);
            if (cold) {
                b->Iterations(100);
            }
        }
        auto* f = benchmark::RegisterBenchmark(("run/" + heat + "floor").c_str(), floor, cold);
        f->UseManualTime()->Unit(benchmark::kMicrosecond);
        if (cold) {
            f->Iterations(100);
        }
    }
}

} // namespace bench
