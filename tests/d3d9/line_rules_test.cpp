// Which pixels a line lights: one per column (x-major, |dx| >= |dy|) or row (y-major)
// whose centre lies between the endpoints, the nearest row (column) at that centre with
// ties to the lower coordinate, the first endpoint included and the last only with
// LASTPIXEL TRUE; lines off the 800 x 600 target are clipped to its edges. Expected sets
// are worked out by hand from those rules.
#include "device_fixture.h"

namespace d3d9_test {
namespace {

struct LineCase {
    const char* name;
    double x0, y0, x1, y1;
    bool last_pixel;
    PixelSet expected;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

// The pixels of row y from column `first` to `last`, and of column x from row first to last.
PixelSet across(int y, int first, int last)
{
    PixelSet pixels;
    for (int x = first; x <= last; ++x) {
        pixels.insert({x, y});
    }
    return pixels;
}

PixelSet down(int x, int first, int last)
{
    PixelSet pixels;
    for (int y = first; y <= last; ++y) {
        pixels.insert({x, y});
    }
    return pixels;
}

const LineCase kLineCases[] = {
    {"horizontal", 2, 3, 6, 3, false, {{2, 3}, {3, 3}, {4, 3}, {5, 3}}},
    {"horizontal_last", 2, 3, 6, 3, true, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
    {"horizontal_right_to_left", 6, 3, 2, 3, false, {{6, 3}, {5, 3}, {4, 3}, {3, 3}}},
    {"vertical", 4, 1, 4, 5, false, {{4, 1}, {4, 2}, {4, 3}, {4, 4}}},
    {"vertical_last", 4, 1, 4, 5, true, {{4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}}},
    {"vertical_bottom_to_top", 4, 5, 4, 1, false, {{4, 5}, {4, 4}, {4, 3}, {4, 2}}},
    // |dx| == |dy| counts as x-major: one pixel per column.
    {"diagonal", 1, 1, 4, 4, false, {{1, 1}, {2, 2}, {3, 3}}},
    {"diagonal_last", 1, 1, 4, 4, true, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
    {"antidiagonal", 1, 4, 4, 1, false, {{1, 4}, {2, 3}, {3, 2}}},
    // y = x/2: at x = 1 and 3 the line is halfway between rows; the lower row wins.
    {"shallow_ties", 0, 0, 4, 2, false, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
    {"shallow_right_to_left", 4, 2, 0, 0, false, {{4, 2}, {3, 1}, {2, 1}, {1, 0}}},
    {"shallow_right_to_left_last", 4, 2, 0, 0, true, {{4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}},
    // x = 10 + (y - 10)/2: ties at rows 11 and 13 go to the lower column.
    {"steep", 10, 10, 12, 14, false, {{10, 10}, {10, 11}, {11, 12}, {11, 13}}},
    {"steep_last", 10, 10, 12, 14, true, {{10, 10}, {10, 11}, {11, 12}, {11, 13}, {12, 14}}},
    {"steep_bottom_to_top", 12, 14, 10, 10, false, {{12, 14}, {11, 13}, {11, 12}, {10, 11}}},
    // Centres 3..6 lie in [2.5, 6.5]; neither end is a centre, so LASTPIXEL changes nothing.
    {"fractional_ends", 2.5, 3.25, 6.5, 3.25, false, {{3, 3}, {4, 3}, {5, 3}, {6, 3}}},
    {"fractional_ends_last", 2.5, 3.25, 6.5, 3.25, true, {{3, 3}, {4, 3}, {5, 3}, {6, 3}}},
    // y = 0.25 + (x - 0.5)/2: 0.5, 1, 1.5, 2 at x = 1..4 (ties go to the lower row).
    {"fractional_slope", 0.5, 0.25, 4.5, 2.25, false, {{1, 0}, {2, 1}, {3, 1}, {4, 2}}},
    {"fractional_slope_reversed", 4.5, 2.25, 0.5, 0.25, false, {{4, 2}, {3, 1}, {2, 1}, {1, 0}}},
    {"fractional_start_integer_end", 0.5, 7, 3, 7, false, {{1, 7}, {2, 7}}},
    {"fractional_start_integer_end_last", 0.5, 7, 3, 7, true, {{1, 7}, {2, 7}, {3, 7}}},
    // Fractional first end going left: centres 6..3 lie in (2.5, 6.75].
    {"fractional_right_to_left", 6.75, 2, 2.5, 2, false, {{6, 2}, {5, 2}, {4, 2}, {3, 2}}},
    {"zero_length", 5, 5, 5, 5, true, {{5, 5}}},
    {"zero_length_no_last_pixel", 5, 5, 5, 5, false, {}},
    {"zero_length_fractional", 5.75, 5.25, 5.75, 5.25, true, {{6, 5}}},
    {"zero_length_tie", 5.5, 5.5, 5.5, 5.5, true, {{5, 5}}},
    // No pixel centre lies between 2.125 and 2.375.
    {"shorter_than_a_pixel", 2.125, 2, 2.375, 2, true, {}},
    // A line running off the left edge is clipped at x = -w, which maps to column 0.
    {"clipped_at_the_left_edge", -10, 5, 10, 5, true, across(5, 0, 10)},
    // Where a line runs off the left or top edge, the cut at x = -w or y = w (column or row
    // 0) is not the line's last endpoint: that pixel's centre lies between the endpoints,
    // and it is lit whatever LASTPIXEL says.
    {"cut_at_the_left_edge", 10, 5, -100, 5, false, across(5, 0, 10)},
    {"cut_at_the_top_edge", 20, 10, 20, -100, false, down(20, 0, 10)},
    // The right edge maps to x = 800, half a pixel past the last centre: never lit.
    {"clipped_at_the_right_edge", 790, 5, 900, 5, true, across(5, 790, 799)},
    {"cut_at_the_right_edge", 900, 9, 790, 9, true, across(9, 790, 799)},
    // y = -w maps to row 600, just outside the buffer; the line on it lights nothing.
    {"on_the_bottom_edge", 10, 600, 20, 600, true, {}},
    {"cut_at_the_bottom_edge", 30, 650, 30, 598, true, down(30, 598, 599)},
};

class LineRules : public DeviceTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineRules, LightsExactlyThePixelsOfTheRules)
{
    const LineCase& c = GetParam();
    set(D3DRS_LASTPIXEL, c.last_pixel ? TRUE : FALSE);
    ASSERT_EQ(draw_line(at(c.x0, c.y0), at(c.x1, c.y1)), D3D_OK);
    EXPECT_EQ(lit(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineRules, ::testing::ValuesIn(kLineCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

using LineEdges = DeviceTest;

TEST_F(LineEdges, CornerToCornerDiagonalLightsOnePixelPerColumn)
{
    ASSERT_EQ(draw_line(at(0, 0), at(kWidth, kHeight)), D3D_OK);
    const PixelSet pixels = lit();
    EXPECT_EQ(pixels.size(), static_cast<std::size_t>(kWidth));
    EXPECT_TRUE(pixels.count({0, 0}));
    EXPECT_TRUE(pixels.count({kWidth - 1, kHeight - 1}));
}

using LineStrip = DeviceTest;

// A strip is its segments, each with the line rules: with LASTPIXEL FALSE the shared
// vertex is lit by the segment it starts.
TEST_F(LineStrip, IsDrawnAsItsSegments)
{
    set(D3DRS_LASTPIXEL, FALSE);
    ASSERT_EQ(draw(D3DPT_LINESTRIP, {at(1, 1), at(4, 1), at(4, 3)}, 2), D3D_OK);
    EXPECT_EQ(lit(), (PixelSet{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}}));
}

TEST_F(LineStrip, LineListPairsTheVertices)
{
    set(D3DRS_LASTPIXEL, FALSE);
    ASSERT_EQ(draw(D3DPT_LINELIST, {at(1, 1), at(3, 1), at(5, 5), at(5, 7)}, 2), D3D_OK);
    EXPECT_EQ(lit(), (PixelSet{{1, 1}, {2, 1}, {5, 5}, {5, 6}}));
}

} // namespace
} // namespace d3d9_test
