// Lines along rows are drawn in blocks of pixels, a run or a whole line at a time; every
// pixel must come out as the per-pixel rule says: the D16 value floor(z / 2^32), clamped
// to [0, 65535], compared with ZFUNC against the stored value, depth written only with
// ZWRITEENABLE. Stored values sit at and next to the incoming ones, so every compare
// meets ties; every pixel off the line must keep what it held.
#include "d3d9/stages/row_run.h"

#include "d3d9/d3d9.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

namespace d3d9_test {
namespace {

using namespace standin::d3d9;

constexpr std::uint32_t kSolid = 0xFF123456u;

// The rule written out on its own, rather than through the device's functors, so that a
// wrong functor cannot agree with itself.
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

// Calls f with the functor of func.
template <typename F> void with_test(D3DCMPFUNC func, F f)
{
    switch (func) {
    case D3DCMP_NEVER:
        return f(Never{});
    case D3DCMP_LESS:
        return f(Less{});
    case D3DCMP_EQUAL:
        return f(Equal{});
    case D3DCMP_LESSEQUAL:
        return f(LessEqual{});
    case D3DCMP_GREATER:
        return f(Greater{});
    case D3DCMP_NOTEQUAL:
        return f(NotEqual{});
    case D3DCMP_GREATEREQUAL:
        return f(GreaterEqual{});
    default:
        return f(Always{});
    }
}

constexpr D3DCMPFUNC kFuncs[] = {D3DCMP_NEVER,        D3DCMP_LESS,    D3DCMP_EQUAL,
                                 D3DCMP_LESSEQUAL,    D3DCMP_GREATER, D3DCMP_NOTEQUAL,
                                 D3DCMP_GREATEREQUAL, D3DCMP_ALWAYS};

struct DepthCase {
    const char* name;
    double first; // D16 units at the first pixel and per pixel
    double step;
    bool clamp; // values leave [0, 65535]
};

// The case by its name, in test names and failure lines.
void PrintTo(const DepthCase& c, std::ostream* os)
{
    *os << c.name;
}

std::int64_t fixed(double v)
{
    return static_cast<std::int64_t>(v * 4294967296.0);
}

std::uint16_t value_at(std::int64_t z)
{
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(z >> 32, 0, 65535));
}

// Buffers of size pixels: colours and depths at random, and where the line will go
// depths at and next to the ones it brings.
struct Buffers {
    std::vector<std::uint32_t> colour;
    std::vector<std::uint16_t> depth;

    Buffers(std::size_t size, std::mt19937& random) : colour(size), depth(size)
    {
        for (std::size_t i = 0; i < size; ++i) {
            colour[i] = static_cast<std::uint32_t>(random());
            depth[i] = static_cast<std::uint16_t>(random());
        }
    }

    void near(std::size_t at, std::uint16_t value, std::mt19937& random)
    {
        const int nudge = static_cast<int>(random() % 3) - 1;
        depth[at] = static_cast<std::uint16_t>(std::clamp(value + nudge, 0, 65535));
    }
};

// Pixel by pixel, as the rule says: (offset, depth value) for each pixel of the line.
void expect_drawn(const Buffers& before, const Buffers& after,
                  const std::vector<std::pair<std::size_t, std::uint16_t>>& pixels, D3DCMPFUNC func,
                  bool write)
{
    Buffers expected = before;
    for (const auto& [at, value] : pixels) {
        if (passes(func, value, expected.depth[at])) {
            expected.colour[at] = kSolid;
            if (write) {
                expected.depth[at] = value;
            }
        }
    }
    for (std::size_t i = 0; i < expected.colour.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "pixel " << i);
        ASSERT_EQ(after.colour[i], expected.colour[i]);
        ASSERT_EQ(after.depth[i], expected.depth[i]);
    }
}

// ---- One run: draw_row_run, and on x86 its blocks of 8 themselves.

enum class RunPath { Picked, Blocks8 };

template <typename Test, bool Clamp>
void draw_run(RunPath path, Buffers& b, std::int64_t z, std::int64_t dz, bool write)
{
    const auto n = static_cast<std::ptrdiff_t>(b.colour.size());
#if STANDIN_X86_LANES
    if (path == RunPath::Blocks8) {
        return lanes::draw_8<Test>(b.colour.data(), b.depth.data(), n, z, dz, kSolid, write);
    }
#endif
    (void)path;
    draw_row_run<Test, Clamp>(b.colour.data(), b.depth.data(), n, z, dz, kSolid, write);
}

class RowRuns : public ::testing::TestWithParam<DepthCase> {};

TEST_P(RowRuns, EveryPixelFollowsThePerPixelRule)
{
    const DepthCase& c = GetParam();
    std::vector<RunPath> paths = {RunPath::Picked};
#if STANDIN_X86_LANES
    paths.push_back(RunPath::Blocks8);
#endif
    std::mt19937 random(7);
    for (const RunPath path : paths) {
        for (const D3DCMPFUNC func : kFuncs) {
            for (const bool write : {true, false}) {
                for (const int n : {0, 1, 7, 8, 9, 15, 16, 17, 31, 40}) {
                    if (path == RunPath::Blocks8 && n < 8) {
                        continue;
                    }
                    SCOPED_TRACE(::testing::Message()
                                 << "path " << static_cast<int>(path) << " ZFUNC " << func
                                 << " write " << write << " n " << n);
                    Buffers b(static_cast<std::size_t>(n), random);
                    std::vector<std::pair<std::size_t, std::uint16_t>> pixels;
                    for (int j = 0; j < n; ++j) {
                        pixels.emplace_back(j, value_at(fixed(c.first) + j * fixed(c.step)));
                        b.near(j, pixels.back().second, random);
                    }
                    const Buffers before = b;
                    with_test(func, [&](auto test) {
                        using Func = decltype(test);
                        if (c.clamp) {
                            draw_run<Func, true>(path, b, fixed(c.first), fixed(c.step), write);
                        } else {
                            draw_run<Func, false>(path, b, fixed(c.first), fixed(c.step), write);
                        }
                    });
                    expect_drawn(before, b, pixels, func, write);
                }
            }
        }
    }
}

// ---- Whole lines: draw_row_line, run by run, and on x86 with AVX2 in blocks of 16.

// The runs of a line as a list, handed out as the rasterizer's walk hands them out.
struct ListedRuns {
    const std::vector<std::ptrdiff_t>* lengths;
    std::size_t next_run = 0;

    std::ptrdiff_t next() { return next_run < lengths->size() ? (*lengths)[next_run++] : 0; }
};

// A line on a canvas 40 pixels wide and 6 high: where its first pixel is, which way its
// runs go along a row and from row to row, and their lengths.
struct Shape {
    const char* name;
    std::ptrdiff_t at;
    std::ptrdiff_t major;
    std::ptrdiff_t move;
    std::vector<std::ptrdiff_t> runs;
};

constexpr std::ptrdiff_t kWidth = 40;
constexpr std::size_t kSize = 240;

const Shape kShapes[] = {
    {"RightDownFromTheFirstPixel", 0, 1, kWidth, {3, 16, 17, 9}},
    {"RightDownToTheLastPixel", 52, 1, kWidth, {17, 2, 16, 33}},
    {"LeftDown", 60, -1, kWidth, {8, 31, 1, 15}},
    {"LeftUpFromTheLastPixel", 239, -1, -kWidth, {40, 16, 7}},
    {"LongRuns", 0, 1, kWidth, {32, 48}},
};

// Offsets of the line's pixels, in the order of its walk.
std::vector<std::ptrdiff_t> offsets(const Shape& shape)
{
    std::vector<std::ptrdiff_t> out;
    std::ptrdiff_t at = shape.at;
    for (const std::ptrdiff_t n : shape.runs) {
        for (std::ptrdiff_t i = 0; i < n; ++i, at += shape.major) {
            out.push_back(at);
        }
        at += shape.move;
    }
    return out;
}

enum class LinePath { Picked, EachRun, Blocks16 };

template <typename Test> void draw_line_by(LinePath path, const RowLine& line, ListedRuns runs)
{
#if STANDIN_X86_LANES
    if (path == LinePath::Blocks16) {
        return lanes::draw_rows_16<Test>(line, runs);
    }
#endif
    if (path == LinePath::EachRun) {
        return draw_rows_each<Test>(line, runs);
    }
    draw_row_line<Test>(line, runs);
}

class RowLines : public ::testing::TestWithParam<DepthCase> {};

TEST_P(RowLines, EveryPixelFollowsThePerPixelRuleAndNoOtherChanges)
{
    const DepthCase& c = GetParam();
    std::vector<LinePath> paths = {LinePath::Picked, LinePath::EachRun};
#if STANDIN_X86_LANES
    if (lanes::avx2()) {
        paths.push_back(LinePath::Blocks16);
    }
#endif
    std::mt19937 random(11);
    for (const LinePath path : paths) {
        for (const Shape& shape : kShapes) {
            for (const D3DCMPFUNC func : kFuncs) {
                for (const bool write : {true, false}) {
                    SCOPED_TRACE(::testing::Message()
                                 << "path " << static_cast<int>(path) << " " << shape.name
                                 << " ZFUNC " << func << " write " << write);
                    Buffers b(kSize, random);
                    std::vector<std::pair<std::size_t, std::uint16_t>> pixels;
                    std::int64_t z = fixed(c.first);
                    for (const std::ptrdiff_t at : offsets(shape)) {
                        ASSERT_TRUE(at >= 0 && static_cast<std::size_t>(at) < kSize);
                        pixels.emplace_back(at, value_at(z));
                        b.near(static_cast<std::size_t>(at), value_at(z), random);
                        z += fixed(c.step);
                    }
                    const Buffers before = b;
                    const RowLine line{
                        b.colour.data(), b.depth.data(), kSize,         shape.at, shape.major,
                        shape.move,      fixed(c.first), fixed(c.step), kSolid,   write};
                    with_test(func, [&](auto test) {
                        draw_line_by<decltype(test)>(path, line, ListedRuns{&shape.runs});
                    });
                    expect_drawn(before, b, pixels, func, write);
                }
            }
        }
    }
}

const auto kDepthCases = ::testing::Values(
    DepthCase{"Flat", 30000.25, 0.0, false}, DepthCase{"Rising", 100.5, 0.37, false},
    DepthCase{"Falling", 65000.0, -13.75, false}, DepthCase{"AcrossTheTop", 65530.0, 0.5, true},
    DepthCase{"BelowZero", 3.0, -0.4, true},
    DepthCase{"SteepThroughTheRange", -9000.0, 4000.0, true},
    DepthCase{"AtBothEnds", 0.0, 65535.0 / 39.0, false});

std::string depth_name(const ::testing::TestParamInfo<DepthCase>& param)
{
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Depths, RowRuns, kDepthCases, depth_name);
INSTANTIATE_TEST_SUITE_P(Depths, RowLines, kDepthCases, depth_name);

} // namespace
} // namespace d3d9_test
