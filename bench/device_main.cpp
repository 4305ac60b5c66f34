// bench_device: the headless benchmarks, then a summary of ratios against the floor
// measured in the same run, nanoseconds per lit pixel, and heap allocations counted per
// frame and per device call.
#include "alloc_counter.h"
#include "device_bench.h"
#include "frame_bench.h"
#include "results.h"
#include "scene/frame.h"
#include "scenes.h"
#include "session.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using bench::figure;
using bench::Figures;
using bench::ratio;

// Looks the figures up by the exact names given at registration in device_bench.cpp, so a
// benchmark renamed there has to be renamed here too. Times are held in nanoseconds and divided by
// 1e3 to print microseconds.
void print_frame(const Figures& figures)
{
    const double whole = figure(figures, "frame/draw_frame").ns;
    const double present = figure(figures, "frame/present").ns;
    const double floor = figure(figures, "frame/floor").ns;
    std::printf("\n== The frame (medians, this run)\n");
    std::printf("draw_frame: two Clears, grid, nine boxes, Present into the dummy surface "
                "%6.1f us\n",
                whole / 1e3);
    std::printf("Present alone, nothing new to draw or send %6.1f us\n", present / 1e3);
    std::printf("floor (memset 1.92 MB + 0.96 MB)           %6.1f us\n", floor / 1e3);
    // The name ends in iterations:10 because the benchmark is registered with Iterations(10) and
    // Google Benchmark appends that setting. Changing the count there without changing it here
    // leads to the n/a branch.
    const bench::Figure paired = figure(figures, "frame/paired/iterations:10");
    // frame_paired sets ratio, frame_ns and floor_ns together, so finding the first is enough for
    // the at() calls below not to throw.
    if (paired.counters.count("ratio") != 0) {
        std::printf("RATIO frame / floor, in turns          %.2f  (target <= 1.5; frame %.1f us, "
                    "floor %.1f us)\n",
                    paired.counters.at("ratio"), paired.counters.at("frame_ns") / 1e3,
                    paired.counters.at("floor_ns") / 1e3);
    } else {
        std::printf("RATIO frame / floor, in turns          n/a\n");
    }
    // These two ratios divide medians of benchmarks run one after the other, so a change in the
    // machine's load between them shows up here, while the ratio in turns above mostly cancels it.
    std::printf("RATIO draw_frame / floor               %s\n", ratio(whole, floor).c_str());
    std::printf("RATIO Present / floor                  %s\n", ratio(present, floor).c_str());
}

// The frame as the running program draws and presents it, hot and cold.
void print_run(const Figures& figures)
{
    // Named with what Google Benchmark appends (iterations, manual time).
    const auto ns = [&](const char* heat, const char* name) {
        // The closing slash makes the name match whole: "run/hot/still/" finds
        // "run/hot/still/manual_time" but not a longer name that merely begins with "still".
        const std::string prefix = std::string("run/") + heat + "/" + name + "/";
        // The names are sorted, so if any begins with the prefix, the first one not less than the
        // prefix does. The rfind from position 0 then confirms it, since lower_bound may also land
        // on an unrelated later name.
        const auto found = figures.lower_bound(prefix);
        const bool match = found != figures.end() && found->first.rfind(prefix, 0) == 0;
        return match ? found->second : figure(figures, prefix);
    };
    std::printf("\n== The frame as the running program pays for it (draw_frame, Present into the "
                "window surface; medians, this run)\n");
    std::printf("                           hot, us   cold, us   asleep, us   tiles drawn   pixels "
                "sent\n");
    // The first of each pair is the name used in frame_bench.cpp, the second the label printed.
    const char* names[][2] = {{"still", "camera still"},
                              {"moving", "camera moving"},
                              {"every_tile", "every tile (reference)"},
                              {"floor", "floor (memset 2.88 MB)"}};
    for (const auto& [name, label] : names) {
        const bench::Figure hot = ns("hot", name);
        const bench::Figure cold = ns("cold", name);
        const bench::Figure asleep = ns("asleep", name);
        std::printf("%-24s %9.1f %10.1f %12.1f", label, hot.ns / 1e3, cold.ns / 1e3,
                    asleep.ns / 1e3);
        // The floor benchmark sets no tiles counter, so its row ends after the three times. The
        // other rows show the tiles and pixels of the hot run only.
        if (hot.counters.count("tiles") != 0) {
            std::printf(" %13.1f %13.0f", hot.counters.at("tiles"), hot.counters.at("pixels"));
        }
        std::printf("\n");
    }
    // Divides the time of a by that of b within the same heat, so a hot frame is never set against
    // a cold floor.
    const auto both = [&](const char* label, const char* a, const char* b) {
        std::printf("RATIO %-30s hot %s   cold %s   asleep %s\n", label,
                    ratio(ns("hot", a).ns, ns("hot", b).ns).c_str(),
                    ratio(ns("cold", a).ns, ns("cold", b).ns).c_str(),
                    ratio(ns("asleep", a).ns, ns("asleep", b).ns).c_str());
    };
    both("camera still / every tile", "still", "every_tile");
    both("camera still / floor", "still", "floor");
    both("camera moving / floor", "moving", "floor");
    both("every tile / floor", "every_tile", "floor");
}

// What each memory of the device saves in the frame asleep, with and without it in turns.
void print_memories(const Figures& figures)
{
    std::printf("\n== What each memory saves (the frame asleep, camera still, in turns with and "
                "without it; medians, this run)\n");
    std::printf("memory off               with, us   without, us   saved, us   tiles with/without"
                "   pixels sent with/without\n");
    for (const char* name : {"call_memory", "tile_comparison", "damage", "all"}) {
        const std::string prefix = std::string("memory/asleep/") + name + "/";
        const auto found = figures.lower_bound(prefix);
        // A memory with no result gets no row, rather than a row of zeros.
        if (found == figures.end() || found->first.rfind(prefix, 0) != 0) {
            continue;
        }
        // A copy, because operator[] on a map may insert and so cannot be used on the const
        // figures; a counter that is absent reads as 0.
        std::map<std::string, double> c = found->second.counters;
        // The saving is the time without the memory minus the time with it, so it is negative when
        // keeping the memory costs more than it spares.
        std::printf("memory %-15s %10.1f %13.1f %11.1f %9.1f / %-9.1f %12.0f / %.0f\n", name,
                    c["with_us"], c["without_us"], c["without_us"] - c["with_us"], c["with_tiles"],
                    c["without_tiles"], c["with_pixels"], c["without_pixels"]);
    }
}

// The arguments listed in both loops are the ones registered with Arg() in device_bench.cpp, and
// the two lists have to agree.
void print_device(const Figures& figures)
{
    std::printf("\n== The device alone (depth test on, LESSEQUAL)\n");
    for (const char* arg : {"10", "100", "799"}) {
        bench::Figure f = figure(figures, std::string("device/lines/") + arg);
        const double lines = f.counters["lines"];
        const double pixels = f.counters["px"];
        // Lines per nanosecond times 1e3 gives millions per second: 18181 lines in 1,000,000 ns is
        // 0.018181 per ns, or 18.18 M lines/s.
        std::printf("lines of %3s px: %8.2f M lines/s  %6.2f ns per lit pixel\n", arg,
                    lines / f.ns * 1e3, f.ns / pixels);
    }
    for (const char* arg : {"9", "90", "900", "9000"}) {
        bench::Figure f = figure(figures, std::string("device/boxes/") + arg);
        const double pixels = f.counters["px"];
        std::printf("%5s boxes: %10.1f us  %9.0f px  %6.2f ns per lit pixel\n", arg, f.ns / 1e3,
                    pixels, f.ns / pixels);
    }
}

// Counted on the sessions after a warm-up, so first-use allocations (the window
// surface, the matrix stack's first growth) are not counted.
void print_heap(bench::ProgramSession& program, bench::DeviceSession& bare)
{
    IDirect3DDevice9* d3d = bare.device();
    for (int i = 0; i < 3; ++i) {
        draw_frame();
    }
    constexpr int kFrames = 100;
    const long frames = bench::allocations_during([] {
        for (int i = 0; i < kFrames; ++i) {
            draw_frame();
        }
    });
    // Measures what creating and releasing one vertex buffer costs, to work out below what a frame
    // should need.
    const long buffer = bench::allocations_during([&] {
        IDirect3DVertexBuffer9* b = nullptr;
        program.device()->CreateVertexBuffer(288, 0, D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_MANAGED,
                                             &b, nullptr);
        b->Release();
    });
    const bench::BoxScene scene = bench::make_box_scene(90);
    const std::vector<bench::Vertex> box = bench::box_vertices(0xFFFFFFFFu);
    IDirect3DVertexBuffer9* vb = bench::make_buffer(d3d, box.data(), 288);
    // The stride of 16 bytes is three floats and a 32-bit colour, so the 288 bytes hold 18
    // vertices.
    d3d->SetStreamSource(0, vb, 0, 16);
    const long draws = bench::allocations_during([&] {
        d3d->BeginScene();
        bench::draw_boxes(d3d, scene);
        d3d->EndScene();
    });
    // Unbinds the buffer first, so that the device no longer refers to it when it is released.
    d3d->SetStreamSource(0, nullptr, 0, 0);
    vb->Release();
    const auto clear_and_present = [&] {
        d3d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        d3d->Present(nullptr, nullptr, nullptr, nullptr);
    };
    clear_and_present(); // the window's first Present makes its surface
    const long others = bench::allocations_during(clear_and_present);
    std::printf("\n== Heap (%s)\n",
                bench::counts_malloc() ? "operator new and malloc" : "operator new only");
    // The second number is the expected count: if one buffer costs 2 allocations, ten buffers and
    // the array make 21. A first number above it means that the frame allocates something else.
    std::printf("per frame                  %.2f  (what the program asks for: 10 buffers x %ld "
                "+ 1 array = %ld)\n",
                static_cast<double>(frames) / kFrames, buffer, 10 * buffer + 1);
    // Each of the 90 boxes takes three draws, hence 270 calls. The allocations of SetTransform,
    // BeginScene and EndScene fall into the same average, so 27 in all would print as 0.100.
    std::printf("per DrawPrimitive          %.3f  (%d calls, with SetTransform)\n",
                static_cast<double>(draws) / (3.0 * 90), 3 * 90);
    std::printf("per Clear + Present        %ld\n", others);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to come before the sessions, as SDL reads the variable when its video starts. The final
    // 1 replaces a value already set in the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    bench::ProgramSession program;
    bench::DeviceSession bare;
    if (!program.ready() || !bare.ready()) {
        std::fprintf(stderr, "bench_device: no device on the dummy video driver\n");
        return 1;
    }
    // Keeps pointers to both sessions, so they must live until the benchmarks have run; as locals
    // of main they do.
    bench::register_device_benchmarks(program, bare);
    bench::register_frame_benchmarks();
    const Figures figures = bench::run_benchmarks(argc, argv);
    std::printf("\nmachine: %s", bench::machine().c_str());
    print_frame(figures);
    print_run(figures);
    print_memories(figures);
    print_device(figures);
    // Draws anew instead of reading the figures. The frame benchmarks put back all memories,
    // immediate presentation and the eye's offset when they end, so these counts are taken in that
    // state.
    print_heap(program, bare);
    return 0;
}
