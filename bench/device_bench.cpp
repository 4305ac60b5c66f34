// Benchmarks of the software device headless (SDL's dummy driver), presentation
// immediate: the program's whole frame beside the floor of filling its two buffers, what
// Present costs, lines of three lengths with the depth test on, and scenes of boxes.
#include "device_bench.h"

#include "alloc_counter.h"
#include "scene/frame.h"
#include "scenes.h"
#include "session.h"

#include "d3d9/standin.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {
namespace {

ProgramSession* program = nullptr;
DeviceSession* bare = nullptr;

// The program's frame as WinMain draws it, Present into the dummy window surface included.
void frame_draw(benchmark::State& state)
{
    long allocations = 0;
    for (auto _ : state) {
        allocations += allocations_during([] { draw_frame(); });
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

// Present alone, with nothing drawn since the last one: what a Present costs with nothing
// to draw or send.
void frame_present(benchmark::State& state)
{
    IDirect3DDevice9* d3d = program->device();
    for (auto _ : state) {
        d3d->Present(nullptr, nullptr, nullptr, nullptr);
    }
}

void frame_floor(benchmark::State& state)
{
    Floor floor;
    for (auto _ : state) {
        floor.fill();
    }
}

// The frame (its Present into the dummy window surface included) and the floor in turns: a whole
// turn of the letter, 360 frames, then as many fills, per iteration. Both then run on the same
// machine at the same moment, which separate benchmarks on a shared machine do not; the ratio is
// the median over the turns.
void frame_paired(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    constexpr int kTurn = 360;
    Floor floor;
    std::vector<double> ratios;
    double frames = 0.0;
    double floors = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < kTurn; ++i) {
            draw_frame();
        }
        const Clock::time_point middle = Clock::now();
        for (int i = 0; i < kTurn; ++i) {
            floor.fill();
        }
        const std::chrono::duration<double, std::nano> frame = middle - start;
        const std::chrono::duration<double, std::nano> fill = Clock::now() - middle;
        ratios.push_back(frame / fill);
        frames += frame.count();
        floors += fill.count();
    }
    std::sort(ratios.begin(), ratios.end());
    const double turns = static_cast<double>(ratios.size());
    state.counters["ratio"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
    state.counters["frame_ns"] = frames / (turns * kTurn);
    state.counters["floor_ns"] = floors / (turns * kTurn);
}

// One line list drawn per iteration; state.range(0) is the length in pixels.
void device_lines(benchmark::State& state)
{
    const int length = static_cast<int>(state.range(0));
    const LineSet lines = make_lines(200000 / (length + 1), length);
    IDirect3DDevice9* d3d = bare->device();
    const UINT bytes = static_cast<UINT>(lines.vertices.size() * sizeof(Vertex));
    IDirect3DVertexBuffer9* buffer = make_buffer(d3d, lines.vertices.data(), bytes);
    if (buffer == nullptr) {
        state.SkipWithError("no vertex buffer");
        return;
    }
    const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    d3d->SetTransform(D3DTS_WORLD, &identity);
    d3d->SetTransform(D3DTS_VIEW, &identity);
    d3d->SetTransform(D3DTS_PROJECTION, &identity);
    d3d->SetStreamSource(0, buffer, 0, sizeof(Vertex));
    d3d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    const UINT count = static_cast<UINT>(lines.vertices.size() / 2);
    for (auto _ : state) {
        d3d->BeginScene();
        d3d->DrawPrimitive(D3DPT_LINELIST, 0, count);
        d3d->EndScene();
    }
    d3d->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
    state.counters["lines"] = count;
    state.counters["px"] = static_cast<double>(lines.pixels);
    state.counters["lines/s"] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate);
}

// A scene of state.range(0) boxes, each drawn as the program draws one.
void device_boxes(benchmark::State& state)
{
    const BoxScene scene = make_box_scene(static_cast<int>(state.range(0)));
    IDirect3DDevice9* d3d = bare->device();
    const std::vector<Vertex> box = box_vertices(0xFFFFFF00u);
    IDirect3DVertexBuffer9* buffer =
        make_buffer(d3d, box.data(), static_cast<UINT>(box.size() * sizeof(Vertex)));
    if (buffer == nullptr) {
        state.SkipWithError("no vertex buffer");
        return;
    }
    d3d->SetStreamSource(0, buffer, 0, sizeof(Vertex));
    d3d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    for (auto _ : state) {
        d3d->BeginScene();
        draw_boxes(d3d, scene);
        d3d->EndScene();
    }
    d3d->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
    state.counters["boxes"] = static_cast<double>(scene.worlds.size());
    state.counters["px"] = static_cast<double>(scene.pixels);
}

} // namespace

void register_device_benchmarks(ProgramSession& program_session, DeviceSession& device_session)
{
    program = &program_session;
    bare = &device_session;
    benchmark::RegisterBenchmark("frame/draw_frame", frame_draw);
    benchmark::RegisterBenchmark("frame/present", frame_present);
    benchmark::RegisterBenchmark("frame/floor", frame_floor);
    benchmark::RegisterBenchmark("frame/paired", frame_paired)->Iterations(10);
    benchmark::RegisterBenchmark("device/lines", device_lines)->Arg(10)->Arg(100)->Arg(799);
    benchmark::RegisterBenchmark("device/boxes", device_boxes)
        ->Arg(9)
        ->Arg(90)
        ->Arg(900)
        ->Arg(9000);
}

} // namespace bench
