// Runs along a row are drawn eight pixels at a time; every pixel must come out as the
// per-pixel rule says: the D16 value floor(z / 2^32), clamped to [0, 65535], compared
// with ZFUNC against the stored value, depth written only with ZWRITEENABLE. Stored
// values sit at and next to the incoming ones, so every compare meets ties.
#include "d3d9/row_run.h"

#include "d3d9/d3d9.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace d3d9_test {
namespace {

using namespace standin::d3d9;

bool passes(D3DCMPFUNC func, std::uint16_t incoming, std::uint16_t stored)
{
    switch (func) {
    case D3DCMP_NEVER:
        return false;
    case D3DCMP_LESS:
        return incoming < stored;
    case D3DCMP_EQUAL:
        return incoming == stored;
    case D3DCMP_LESSEQUAL:
        return incoming <= stored;
    case D3DCMP_GREATER:
        return incoming > stored;
    case D3DCMP_NOTEQUAL:
        return incoming != stored;
    case D3DCMP_GREATEREQUAL:
        return incoming >= stored;
    default:
        return true;
    }
}

// Which loop draws: the one draw_row_run picks for the run and the processor, or on x86
// the blocks of 8 or of 16 themselves, so that both are checked whatever this machine has.
enum class Path { Picked, Blocks8, Blocks16 };

template <typename Test, bool Clamp>
void draw(Path path, std::vector<std::uint32_t>& colour, std::vector<std::uint16_t>& depth,
          std::int64_t z, std::int64_t dz, bool write)
{
    const auto n = static_cast<std::ptrdiff_t>(colour.size());
#if STANDIN_X86_LANES
    if (path == Path::Blocks8) {
        return lanes::draw_8<Test>(colour.data(), depth.data(), n, z, dz, 0xFF123456u, write);
    }
    if (path == Path::Blocks16) {
        return lanes::draw_16<Test>(colour.data(), depth.data(), n, z, dz, 0xFF123456u, write);
    }
#endif
    (void)path;
    draw_row_run<Test, Clamp>(colour.data(), depth.data(), n, z, dz, 0xFF123456u, write, Test{});
}

template <bool Clamp>
void draw_with(D3DCMPFUNC func, Path path, std::vector<std::uint32_t>& colour,
               std::vector<std::uint16_t>& depth, std::int64_t z, std::int64_t dz, bool write)
{
    switch (func) {
    case D3DCMP_NEVER:
        return draw<Never, Clamp>(path, colour, depth, z, dz, write);
    case D3DCMP_LESS:
        return draw<Less, Clamp>(path, colour, depth, z, dz, write);
    case D3DCMP_EQUAL:
        return draw<Equal, Clamp>(path, colour, depth, z, dz, write);
    case D3DCMP_LESSEQUAL:
        return draw<LessEqual, Clamp>(path, colour, depth, z, dz, write);
    case D3DCMP_GREATER:
        return draw<Greater, Clamp>(path, colour, depth, z, dz, write);
    case D3DCMP_NOTEQUAL:
        return draw<NotEqual, Clamp>(path, colour, depth, z, dz, write);
    case D3DCMP_GREATEREQUAL:
        return draw<GreaterEqual, Clamp>(path, colour, depth, z, dz, write);
    default:
        return draw<Always, Clamp>(path, colour, depth, z, dz, write);
    }
}

struct RunCase {
    const char* name;
    double first; // D16 units at the first pixel and per pixel
    double step;
    bool clamp; // values leave [0, 65535]
};

// A run of n pixels over stored values at and next to the incoming ones, drawn by path.
void check_run(const RunCase& c, Path path, D3DCMPFUNC func, bool write, int n,
               std::mt19937& random)
{
    const auto fixed = [](double v) { return static_cast<std::int64_t>(v * 4294967296.0); };
    const std::int64_t z = fixed(c.first);
    const std::int64_t dz = fixed(c.step);
    std::vector<std::uint16_t> depth(static_cast<std::size_t>(n));
    std::vector<std::uint32_t> colour(static_cast<std::size_t>(n), 0xFF000000u);
    std::vector<std::uint16_t> value(depth.size());
    for (int j = 0; j < n; ++j) {
        const std::int64_t whole = (z + j * dz) >> 32;
        value[j] = static_cast<std::uint16_t>(std::clamp<std::int64_t>(whole, 0, 65535));
        const int nudge = static_cast<int>(random() % 3) - 1;
        depth[j] = static_cast<std::uint16_t>(std::clamp(value[j] + nudge, 0, 65535));
    }
    const std::vector<std::uint16_t> before = depth;
    if (c.clamp) {
        draw_with<true>(func, path, colour, depth, z, dz, write);
    } else {
        draw_with<false>(func, path, colour, depth, z, dz, write);
    }
    for (int j = 0; j < n; ++j) {
        const bool lit = passes(func, value[j], before[j]);
        SCOPED_TRACE(::testing::Message() << "path " << static_cast<int>(path) << " ZFUNC " << func
                                          << " write " << write << " n " << n << " pixel " << j);
        EXPECT_EQ(colour[j], lit ? 0xFF123456u : 0xFF000000u);
        EXPECT_EQ(depth[j], lit && write ? value[j] : before[j]);
    }
}

class RowRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(RowRuns, EveryPixelFollowsThePerPixelRule)
{
    const D3DCMPFUNC funcs[] = {D3DCMP_NEVER,        D3DCMP_LESS,    D3DCMP_EQUAL,
                                D3DCMP_LESSEQUAL,    D3DCMP_GREATER, D3DCMP_NOTEQUAL,
                                D3DCMP_GREATEREQUAL, D3DCMP_ALWAYS};
    std::vector<Path> paths = {Path::Picked};
#if STANDIN_X86_LANES
    paths.push_back(Path::Blocks8);
    if (lanes::avx2()) {
        paths.push_back(Path::Blocks16);
    }
#endif
    std::mt19937 random(7);
    for (const Path path : paths) {
        const int least = path == Path::Blocks16 ? 16 : path == Path::Blocks8 ? 8 : 0;
        for (const D3DCMPFUNC func : funcs) {
            for (const bool write : {true, false}) {
                for (const int n : {0, 1, 7, 8, 9, 15, 16, 17, 31, 40}) {
                    if (n >= least) {
                        check_run(GetParam(), path, func, write, n, random);
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, RowRuns,
                         ::testing::Values(RunCase{"Flat", 30000.25, 0.0, false},
                                           RunCase{"Rising", 100.5, 0.37, false},
                                           RunCase{"Falling", 65000.0, -13.75, false},
                                           RunCase{"AcrossTheTop", 65530.0, 0.5, true},
                                           RunCase{"BelowZero", 3.0, -0.4, true},
                                           RunCase{"SteepThroughTheRange", -9000.0, 4000.0, true},
                                           RunCase{"AtBothEnds", 0.0, 65535.0 / 39.0, false}),
                         [](const ::testing::TestParamInfo<RunCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace d3d9_test
