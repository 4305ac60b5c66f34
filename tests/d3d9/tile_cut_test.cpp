// A planned line drawn in pieces, one box of the buffer at a time, lights exactly the
// pixels, with exactly the colours and depths, that drawing it whole lights: into the
// whole canvas or into a canvas that holds the box alone, for boxes of the tiles' size and
// of odd sizes, after lines of every kind (both majors, steep and shallow, short, of no
// length, partly outside, smooth, every ZFUNC, depths outside 0..1 and far outside). And
// the tiles for_each_tile names and the box walk_bounds gives hold every pixel it lights.
#include "d3d9/stages/rasterize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace d3d9_test {
namespace {

using namespace standin::d3d9;

constexpr int kWidth = 203; // not a whole number of tiles either way
constexpr int kHeight = 157;

struct Buffers {
    std::vector<std::uint32_t> colour;
    std::vector<std::uint16_t> depth;
    Canvas canvas() { return {colour.data(), depth.data(), kWidth, kHeight}; }
};

Buffers random_buffers(std::mt19937& random)
{
    Buffers b{std::vector<std::uint32_t>(std::size_t{kWidth} * kHeight),
              std::vector<std::uint16_t>(std::size_t{kWidth} * kHeight)};
    for (std::size_t i = 0; i < b.colour.size(); ++i) {
        b.colour[i] = static_cast<std::uint32_t>(random());
        b.depth[i] = static_cast<std::uint16_t>(random() % 2 == 0 ? 65535 : random());
    }
    return b;
}

struct Line {
    ScreenVertex a, b;
    LineState state;
};

// Lines of every kind the rasterizer tells apart.
std::vector<Line> random_lines(std::mt19937& random, int count)
{
    std::uniform_real_distribution<double> x(-60.0, kWidth + 60.0);
    std::uniform_real_distribution<double> y(-60.0, kHeight + 60.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<float> channel(0.0f, 255.0f);
    std::vector<Line> lines;
    for (int i = 0; i < count; ++i) {
        Line l{};
        const auto kind = random() % 8;
        l.a = {x(random),       y(random),       unit(random),
               channel(random), channel(random), channel(random)};
        l.b = {x(random), y(random), unit(random), l.a.r, l.a.g, l.a.b};
        if (kind == 0) { // of no length
            l.b.x = l.a.x;
            l.b.y = l.a.y;
        } else if (kind == 1) { // short, ending between pixels
            l.b.x = l.a.x + unit(random) * 6.0 - 3.0;
            l.b.y = l.a.y + unit(random) * 6.0 - 3.0;
        } else if (kind == 2) { // on whole pixels
            l.a.x = std::round(l.a.x);
            l.a.y = std::round(l.a.y);
            l.b.x = std::round(l.b.x);
            l.b.y = std::round(l.b.y);
        } else if (kind == 3) { // smooth colour
            l.b.r = channel(random);
            l.b.g = channel(random);
        } else if (kind == 4) { // depth leaving 0..1, and far outside it
            l.a.z = unit(random) * 4.0 - 2.0;
            l.b.z = random() % 2 == 0 ? 1e12 : -3.0;
        }
        l.state.last_pixel = random() % 4 != 0;
        l.state.depth_test = random() % 5 != 0;
        l.state.depth_write = random() % 4 != 0;
        l.state.compare = static_cast<D3DCMPFUNC>(1 + random() % 9); // 9: not a function
        l.state.flat = random() % 6 == 0;
        lines.push_back(l);
    }
    return lines;
}

std::vector<PlannedLine> planned(const std::vector<Line>& lines)
{
    std::vector<PlannedLine> out;
    for (const Line& l : lines) {
        PlannedLine p;
        if (plan_line(kWidth, kHeight, l.a, l.b, l.state, p)) {
            out.push_back(p);
        }
    }
    return out;
}

std::vector<PixelBox> boxes_of(int w, int h)
{
    std::vector<PixelBox> boxes;
    for (int top = 0; top < kHeight; top += h) {
        for (int left = 0; left < kWidth; left += w) {
            boxes.push_back({left, top, std::min(kWidth, left + w), std::min(kHeight, top + h)});
        }
    }
    return boxes;
}

// Each box copied out into a canvas of its own, every line drawn into it, copied back.
void draw_in_boxes(Buffers& b, const std::vector<PlannedLine>& lines, int w, int h)
{
    for (const PixelBox& box : boxes_of(w, h)) {
        const int bw = box.right - box.left;
        const int bh = box.bottom - box.top;
        std::vector<std::uint32_t> colour(static_cast<std::size_t>(bw) * bh);
        std::vector<std::uint16_t> depth(colour.size());
        const auto index = [&](int x, int y) { return static_cast<std::size_t>(y) * kWidth + x; };
        for (int y = 0; y < bh; ++y) {
            for (int x = 0; x < bw; ++x) {
                colour[static_cast<std::size_t>(y) * bw + x] =
                    b.colour[index(box.left + x, box.top + y)];
                depth[static_cast<std::size_t>(y) * bw + x] =
                    b.depth[index(box.left + x, box.top + y)];
            }
        }
        const Canvas local{colour.data(), depth.data(), bw, bh};
        for (const PlannedLine& line : lines) {
            draw_planned(local, line, box, box.left, box.top);
        }
        for (int y = 0; y < bh; ++y) {
            for (int x = 0; x < bw; ++x) {
                b.colour[index(box.left + x, box.top + y)] =
                    colour[static_cast<std::size_t>(y) * bw + x];
                b.depth[index(box.left + x, box.top + y)] =
                    depth[static_cast<std::size_t>(y) * bw + x];
            }
        }
    }
}

void expect_same(const Buffers& expected, const Buffers& actual, const char* how)
{
    std::size_t colours = 0;
    std::size_t depths = 0;
    for (std::size_t i = 0; i < expected.colour.size(); ++i) {
        colours += expected.colour[i] != actual.colour[i] ? 1 : 0;
        depths += expected.depth[i] != actual.depth[i] ? 1 : 0;
    }
    EXPECT_EQ(colours, 0u) << how << ": pixels whose colour differs from the line drawn whole";
    EXPECT_EQ(depths, 0u) << how << ": pixels whose depth differs from the line drawn whole";
}

struct BoxSize {
    int w, h;
};

// The case by its name, in test names and failure lines.
void PrintTo(const BoxSize& c, std::ostream* os)
{
    *os << c.w << "x" << c.h;
}

class TileCuts : public ::testing::TestWithParam<BoxSize> {};

TEST_P(TileCuts, PiecesDrawWhatTheWholeLineDraws)
{
    const BoxSize size = GetParam();
    std::mt19937 random(1218 + size.w * 7 + size.h);
    for (int round = 0; round < 6; ++round) {
        const std::vector<PlannedLine> lines = planned(random_lines(random, 60));
        const Buffers start = random_buffers(random);
        Buffers whole = start;
        for (const PlannedLine& line : lines) {
            draw_planned(whole.canvas(), line, {0, 0, kWidth, kHeight});
        }
        Buffers in_place = start; // pieces into the whole canvas, box after box
        for (const PixelBox& box : boxes_of(size.w, size.h)) {
            for (const PlannedLine& line : lines) {
                draw_planned(in_place.canvas(), line, box);
            }
        }
        expect_same(whole, in_place, "pieces in the whole canvas");
        Buffers apart = start;
        draw_in_boxes(apart, lines, size.w, size.h);
        expect_same(whole, apart, "pieces in canvases of their box");
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, TileCuts,
                         ::testing::Values(BoxSize{64, 64}, BoxSize{37, 23}, BoxSize{1, 157},
                                           BoxSize{203, 1}, BoxSize{5, 3}),
                         [](const auto& p) {
                             return std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
                         });

// Drawn alone into a canvas nothing else writes (top byte 0), a line's pixels are those
// whose top byte became 0xFF; each must lie in the box and in a tile named for the line.
TEST(TileCover, TilesAndBoundsHoldEveryPixel)
{
    std::mt19937 random(20261219);
    std::vector<Line> lines = random_lines(random, 400);
    for (Line& l : lines) {
        l.state.depth_test = false;
    }
    int checked = 0;
    for (const PlannedLine& line : planned(lines)) {
        Buffers b{std::vector<std::uint32_t>(std::size_t{kWidth} * kHeight, 0),
                  std::vector<std::uint16_t>(std::size_t{kWidth} * kHeight, 0)};
        draw_planned(b.canvas(), line, {0, 0, kWidth, kHeight});
        const bool x_major = (line.flags & PlannedLine::kXMajor) != 0;
        const AxisRect r = walk_bounds(line.walk, x_major ? kHeight : kWidth);
        std::set<std::pair<i64, i64>> tiles; // (column, row)
        for_each_tile(line.walk, 6, x_major ? kHeight : kWidth, [&](i64 major, i64 a, i64 z) {
            for (i64 minor = a; minor <= z; ++minor) {
                tiles.insert(x_major ? std::pair{major, minor} : std::pair{minor, major});
            }
        });
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if ((b.colour[static_cast<std::size_t>(y) * kWidth + x] >> 24) == 0) {
                    continue;
                }
                const i64 major = x_major ? x : y;
                const i64 minor = x_major ? y : x;
                ASSERT_TRUE(major >= r.major_lo && major < r.major_hi && minor >= r.minor_lo &&
                            minor < r.minor_hi)
                    << "pixel (" << x << ", " << y << ") outside the line's bounds";
                ASSERT_TRUE(tiles.count({x >> 6, y >> 6}) == 1)
                    << "pixel (" << x << ", " << y << ") in a tile not named for the line";
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 10000);
}

} // namespace
} // namespace d3d9_test
