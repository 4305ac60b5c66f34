// bench_stretch: what Present's filtered stretch costs for the damage of one frame, the
// boxes of the back buffer a frame of the program sends with the camera still (seven boxes
// around the turning arms, 8,950 pixels), stretched from the 800 x 600 back buffer into
// client areas of 798 x 575 (what openbox's frame leaves), 1000 x 500 and 1600 x 1200. The
// baseline, measured in the same run: the same boxes copied unscaled into an 800 x 600
// client, which is what Present does where the sizes match. Each hot (stretched again and
// again) and cold (every cache emptied first, as the program's Present finds them after
// its wait for the refresh); beside them, the whole back buffer into each size (a first
// frame, an expose, a resize). Headless: the destination is plain memory.
#include "results.h"

#include "d3d9/stages/stretch.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using standin::d3d9::PixelBox;
using standin::d3d9::PixelRect;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Around the letter's arms, as the program's damage with the camera still comes: 6 or 7
// boxes of about 9,000 pixels in all.
const std::vector<PixelBox> kDamage = {
    {480, 130, 520, 175}, {520, 130, 560, 170}, {440, 170, 480, 210}, {560, 175, 600, 210},
    {400, 210, 440, 240}, {500, 240, 530, 270}, {470, 100, 500, 115}};

struct Size {
    int width;
    int height;
};

constexpr Size kSizes[] = {{800, 600}, {798, 575}, {1000, 500}, {1600, 1200}};

std::string name_of(const Size& s)
{
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

std::vector<std::uint32_t>& source()
{
    static std::vector<std::uint32_t> pixels = [] {
        std::vector<std::uint32_t> made(static_cast<std::size_t>(kWidth) * kHeight);
        std::mt19937 random(1220);
        for (std::uint32_t& p : made) {
            p = 0xFF000000u | static_cast<std::uint32_t>(random());
        }
        return made;
    }();
    return pixels;
}

// 64 MB written a cache line at a time, which leaves nothing of the stretch's source,
// destination or tables in any cache: as after Present's wait for the refresh.
void evict_caches()
{
    static std::vector<std::uint64_t> block(std::size_t{64} << 17);
    for (std::size_t i = 0; i < block.size(); i += 8) {
        ++block[i];
    }
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
}

// The boxes stretched, hot (again and again) or cold (the caches emptied before each time,
// which is not timed).
void stretch_boxes(benchmark::State& state, Size size, std::vector<PixelBox> boxes, bool cold)
{
    std::vector<std::uint32_t> client(static_cast<std::size_t>(size.width) * size.height);
    const PixelRect from{source().data(), kWidth, kHeight, kWidth * 4};
    const PixelRect to{client.data(), size.width, size.height, size.width * 4};
    for (auto _ : state) {
        if (cold) {
            evict_caches();
        }
        const auto start = std::chrono::steady_clock::now();
        for (const PixelBox& box : boxes) {
            standin::d3d9::stretch_box(from, to, box);
        }
        benchmark::DoNotOptimize(client.data());
        benchmark::ClobberMemory();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    long pixels = 0;
    for (const PixelBox& box : boxes) {
        const PixelBox d =
            standin::d3d9::stretched_box(box, kWidth, kHeight, size.width, size.height);
        pixels += static_cast<long>(d.right - d.left) * (d.bottom - d.top);
    }
    state.counters["pixels"] = static_cast<double>(pixels);
}

} // namespace

int main(int argc, char** argv)
{
    for (const Size& size : kSizes) {
        benchmark::RegisterBenchmark(("damage/" + name_of(size)).c_str(), stretch_boxes, size,
                                     kDamage, false)
            ->UseManualTime();
        benchmark::RegisterBenchmark(("cold/" + name_of(size)).c_str(), stretch_boxes, size,
                                     kDamage, true)
            ->UseManualTime()
            ->Iterations(100); // each empties the caches first, about 10 ms
        benchmark::RegisterBenchmark(("whole/" + name_of(size)).c_str(), stretch_boxes, size,
                                     std::vector<PixelBox>{{0, 0, kWidth, kHeight}}, false)
            ->UseManualTime();
    }
    const bench::Figures figures = bench::run_benchmarks(argc, argv);
    std::printf("\nmachine: %s", bench::machine().c_str());
    std::printf("\n== Present's stretch of one frame's damage (7 boxes, 8,950 pixels of the "
                "800x600 back buffer; medians)\n");
    // Google Benchmark names what is timed by hand with "/manual_time" (and a fixed count).
    const auto at = [&](const std::string& kind, const Size& size) {
        const std::string name = kind + "/" + name_of(size);
        return bench::figure(figures,
                             name + (kind == "cold" ? "/iterations:100" : "") + "/manual_time");
    };
    const Size same = kSizes[0];
    for (const Size& size : kSizes) {
        const bench::Figure damage = at("damage", size);
        const double pixels =
            damage.counters.count("pixels") != 0 ? damage.counters.at("pixels") : 0.0;
        std::printf("into %-9s damage %6.2f us (%5.0f px) RATIO %s   cold %6.2f us RATIO %s   "
                    "whole %7.1f us RATIO %s  (to the copy at 800x600)\n",
                    name_of(size).c_str(), damage.ns / 1e3, pixels,
                    bench::ratio(damage.ns, at("damage", same).ns).c_str(),
                    at("cold", size).ns / 1e3,
                    bench::ratio(at("cold", size).ns, at("cold", same).ns).c_str(),
                    at("whole", size).ns / 1e3,
                    bench::ratio(at("whole", size).ns, at("whole", same).ns).c_str());
    }
    return 0;
}
