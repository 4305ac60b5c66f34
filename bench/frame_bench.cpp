// Benchmarks of the frame as the running program pays for it: draw_frame with its Present
// into the window surface, the camera still (only the letter moves) and moving (every
// frame differs everywhere), the device drawing and sending only what changed and, as
// the reference, every tile (forget_last_frame). Each hot, frame after frame; cold: between
// frames 64 MB are streamed through, as the 16 ms the running program sleeps between frames
// lets other work take the caches; and asleep: Present waits for the refresh, as in the
// running program, and the frame is timed in the thread's CPU time, the sleep left out
// (on a virtual machine the wake has cost more than the eviction). Beside them the floor,
// both buffers filled with memset, in the same three ways.
#include "frame_bench.h"
#include "scenes.h"
#include "session.h"

#include "graphics/device.h"
#include "scene/frame.h"
#include "scene/scene_state.h"

#include "d3d9/standin.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>
#include <utility>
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

// What comes between two frames.
enum class Heat { hot, cold, asleep };

// Seconds of the calling thread's CPU time.
double thread_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Times what runs between start() and stop(): in wall-clock time, or asleep in the
// thread's CPU time, so that a wait inside (Present's, or the floor's own) is not counted.
// before_frame() evicts the caches when they are to be cold.
class Stopwatch {
public:
    explicit Stopwatch(Heat heat) : heat_(heat) {}

    void before_frame()
    {
        if (heat_ == Heat::cold) {
            evictor_.run();
        }
    }
    void start()
    {
        wall_ = Clock::now();
        cpu_ = thread_seconds();
    }
    double stop() const
    {
        if (heat_ == Heat::asleep) {
            return thread_seconds() - cpu_;
        }
        return std::chrono::duration<double>(Clock::now() - wall_).count();
    }

private:
    using Clock = std::chrono::steady_clock;
    Heat heat_;
    Evictor evictor_;
    Clock::time_point wall_{};
    double cpu_ = 0.0;
};

// The camera moving: the eye steps a tenth of a unit to the side and back, so that every
// frame's view differs from the last one's.
void step_camera(Camera camera, long frame)
{
    if (camera == Camera::moving) {
        eyeOffsetX = frame % 2 == 0 ? 0.1f : 0.0f;
    }
}

// Tiles drawn and pixels sent per frame, read after each frame from the device.
struct Sent {
    double tiles = 0.0;
    double pixels = 0.0;

    void add(const standin::d3d9::FrameReading& frame)
    {
        tiles += frame.tiles_drawn;
        pixels += static_cast<double>(frame.pixels);
    }
    void report(benchmark::State& state) const
    {
        const auto frames = static_cast<double>(state.iterations());
        state.counters["tiles"] = tiles / frames;
        state.counters["pixels"] = pixels / frames;
    }
};

void frame(benchmark::State& state, Camera camera, bool full, Heat heat)
{
    Stopwatch watch(heat);
    standin::d3d9::set_present_immediately(heat != Heat::asleep);
    draw_frame(); // the window surface made, the last frame known
    Sent sent;
    long n = 0;
    for (auto _ : state) {
        step_camera(camera, n++);
        if (full) {
            forget_last_frame(device);
        }
        watch.before_frame();
        watch.start();
        draw_frame();
        state.SetIterationTime(watch.stop());
        sent.add(standin::d3d9::last_frame(device));
    }
    sent.report(state);
    eyeOffsetX = 0.0f;
    standin::d3d9::set_present_immediately(true);
}

void floor(benchmark::State& state, Heat heat)
{
    Stopwatch watch(heat);
    Floor buffers;
    for (auto _ : state) {
        watch.before_frame();
        if (heat == Heat::asleep) {
            std::this_thread::sleep_for(std::chrono::microseconds(16667)); // as Present waits
        }
        watch.start();
        buffers.fill();
        state.SetIterationTime(watch.stop());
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
    constexpr std::pair<Heat, const char*> kHeats[] = {
        {Heat::hot, "hot/"}, {Heat::cold, "cold/"}, {Heat::asleep, "asleep/"}};
    for (const auto& entry : kHeats) {
        const Heat heat = entry.first;
        const char* const prefix = entry.second;
        const auto paused = [heat](benchmark::internal::Benchmark* b) {
            b->UseManualTime()->Unit(benchmark::kMicrosecond);
            if (heat != Heat::hot) {
                b->Iterations(100);
            }
        };
        for (const Case& c : kCases) {
            paused(benchmark::RegisterBenchmark((std::string("run/") + prefix + c.name).c_str(),
                                                frame, c.camera, c.full, heat));
        }
        paused(benchmark::RegisterBenchmark((std::string("run/") + prefix + "floor").c_str(), floor,
                                            heat));
    }
}

} // namespace bench
