// Benchmarks of the frame as the running program pays for it: draw_frame with its Present
// into the window surface, the camera still (only the letter moves) and moving (every
// frame differs everywhere), the device drawing and sending only what changed and, as
// the reference, every tile with every memory off (set_memories). Each hot, frame after
// frame; cold: between
// frames 64 MB are streamed through, as the 16 ms the running program sleeps between frames
// lets other work take the caches; and asleep: Present waits for the refresh, as in the
// running program, and the frame is timed in the thread's CPU time, the sleep left out
// (on a virtual machine the wake has cost more than the eviction). Beside them the floor,
// both buffers filled with memset, in the same three ways. Then each memory of the device
// weighed in the frame asleep: in turns with it and without it.
#include "frame_bench.h"
#include "scenes.h"
#include "session.h"

#include "graphics/device.h"
#include "scene/frame.h"
#include "scene/scene_state.h"

#include "d3d9/standin.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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
    standin::d3d9::set_memories(device, full ? 0u : standin::d3d9::kAllMemories);
    draw_frame(); // the window surface made, the last frame known
    Sent sent;
    long n = 0;
    for (auto _ : state) {
        step_camera(camera, n++);
        watch.before_frame();
        watch.start();
        draw_frame();
        state.SetIterationTime(watch.stop());
        sent.add(standin::d3d9::last_frame(device));
    }
    sent.report(state);
    eyeOffsetX = 0.0f;
    standin::d3d9::set_memories(device, standin::d3d9::kAllMemories);
    standin::d3d9::set_present_immediately(true);
}

// What one of the device's memories saves in the frame asleep, the camera still: turns of
// kTurn frames with every memory and kTurn without that one (`without`, a mask of
// standin.h's Memories), so that both meet the machine's same moments. The first frames
// after a switch are left out: the memories have to fill again. Reports the medians of
// the turns' means, in microseconds of the thread's CPU time.
void memory_turns(benchmark::State& state, unsigned without)
{
    constexpr int kTurn = 12;
    constexpr int kSettle = 3;
    Stopwatch watch(Heat::asleep);
    standin::d3d9::set_present_immediately(false);
    std::vector<double> sides[2];
    double tiles[2] = {0.0, 0.0};
    double pixels[2] = {0.0, 0.0};
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            const unsigned kept = standin::d3d9::kAllMemories & ~(side == 0 ? 0u : without);
            standin::d3d9::set_memories(device, kept);
            for (int i = 0; i < kSettle; ++i) {
                draw_frame();
            }
            double seconds = 0.0;
            for (int i = 0; i < kTurn; ++i) {
                watch.start();
                draw_frame();
                seconds += watch.stop();
                const standin::d3d9::FrameReading frame = standin::d3d9::last_frame(device);
                tiles[side] += frame.tiles_drawn;
                pixels[side] += static_cast<double>(frame.pixels);
            }
            sides[side].push_back(seconds / kTurn);
        }
        state.SetIterationTime(sides[0].back() + sides[1].back());
    }
    standin::d3d9::set_memories(device, standin::d3d9::kAllMemories);
    standin::d3d9::set_present_immediately(true);
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double frames = static_cast<double>(state.iterations()) * kTurn;
    state.counters["with_us"] = median(sides[0]) * 1e6;
    state.counters["without_us"] = median(sides[1]) * 1e6;
    state.counters["with_tiles"] = tiles[0] / frames;
    state.counters["without_tiles"] = tiles[1] / frames;
    state.counters["with_pixels"] = pixels[0] / frames;
    state.counters["without_pixels"] = pixels[1] / frames;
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
    struct Memory {
        const char* name;
        unsigned mask;
    };
    constexpr Memory kMemories[] = {{"call_memory", standin::d3d9::kCallMemory},
                                    {"tile_comparison", standin::d3d9::kTileComparison},
                                    {"damage", standin::d3d9::kDamage},
                                    {"all", standin::d3d9::kAllMemories}};
    for (const Memory& m : kMemories) {
        benchmark::RegisterBenchmark((std::string("memory/asleep/") + m.name).c_str(), memory_turns,
                                     m.mask)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(10);
    }
}

} // namespace bench
