// Colour along a line: GOURAUD interpolates each channel linearly from the first vertex
// to the last, FLAT keeps the first vertex's colour, LIGHTING TRUE with no lights gives
// black; the stored pixel keeps RGB and sets the unused top byte.
#include "device_fixture.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace d3d9_test {
namespace {

constexpr D3DCOLOR kRed = 0xFFFF0000u;
constexpr D3DCOLOR kBlue = 0xFF0000FFu;

int channel(std::uint32_t pixel, int shift)
{
    return static_cast<int>((pixel >> shift) & 0xFF);
}

// A red-to-blue line at row 2 and the red and blue of one column of it. GOURAUD goes from
// the first vertex's colour to the last's linearly along the line, sampled at pixel
// centres; a clipped end takes the colour where the cut is. The ends of a line are the
// vertex colours exactly, with the top byte set; elsewhere a channel may round either way.
struct BlendCase {
    const char* name;
    double x0, x1; // red at x0, blue at x1
    int column;
    double red, blue;
    bool exact;
};

void PrintTo(const BlendCase& c, std::ostream* os)
{
    *os << c.name;
}

const BlendCase kBlendCases[] = {
    // From column 0 to 10, column c is (255·(10-c)/10, 0, 255·c/10).
    {"first_end", 0, 10, 0, 255, 0, true},
    {"last_end", 0, 10, 10, 0, 255, true},
    {"a_fifth_along", 0, 10, 2, 204, 51, false},
    {"half_way", 0, 10, 5, 127.5, 127.5, false},
    {"seven_tenths_along", 0, 10, 7, 76.5, 178.5, false},
    // Going right to left the first vertex is still the one whose colour starts the line.
    {"right_to_left_first_end", 10, 0, 10, 255, 0, true},
    {"right_to_left_last_end", 10, 0, 0, 0, 255, true},
    {"right_to_left_a_fifth_along", 10, 0, 8, 204, 51, false},
    // From column -100 to 100, cut at column 0: half way along.
    {"clipped_cut_end", -100, 100, 0, 127.5, 127.5, false},
    {"clipped_last_end", -100, 100, 100, 0, 255, true},
    // From x 0.5 to 10.5 the first lit centre, column 1, lies a twentieth of the way along.
    {"sampled_at_pixel_centres", 0.5, 10.5, 1, 242.25, 12.75, false},
};

class GouraudBlend : public DeviceTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(GouraudBlend, ChannelsAtAColumn)
{
    const BlendCase& c = GetParam();
    ASSERT_EQ(draw_line(at(c.x0, 2, 0.5f, kRed), at(c.x1, 2, 0.5f, kBlue)), D3D_OK);
    const std::uint32_t p = pixel(c.column, 2);
    if (c.exact) {
        EXPECT_EQ(p, 0xFF000000u | static_cast<std::uint32_t>(c.red) << 16 |
                         static_cast<std::uint32_t>(c.blue));
    }
    EXPECT_NEAR(channel(p, 16), c.red, 1.0);
    EXPECT_EQ(channel(p, 8), 0);
    EXPECT_NEAR(channel(p, 0), c.blue, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Cases, GouraudBlend, ::testing::ValuesIn(kBlendCases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// FLAT draws the first vertex's colour over the whole line. Cutting the line at the edge
// moves its first end, not the vertex whose colour FLAT draws: from column -100 to 100
// the whole visible part is red.
struct FlatCase {
    const char* name;
    double x0, x1; // red at x0, blue at x1
    std::vector<int> columns;
};

const FlatCase kFlatCases[] = {
    {"whole_line", 0, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    {"clipped", -100, 100, {0, 50, 100}},
    {"right_to_left", 10, 0, {0, 5, 10}},
};

using Colour = DeviceTest;

TEST_F(Colour, FlatUsesTheFirstVertexColour)
{
    for (const FlatCase& c : kFlatCases) {
        clear();
        set(D3DRS_SHADEMODE, D3DSHADE_FLAT);
        ASSERT_EQ(draw_line(at(c.x0, 2, 0.5f, kRed), at(c.x1, 2, 0.5f, kBlue)), D3D_OK);
        for (const int x : c.columns) {
            EXPECT_EQ(pixel(x, 2), 0xFFFF0000u) << c.name << ", column " << x;
        }
    }
}

// The alpha byte of the vertex colour does not reach the X8R8G8B8 pixel.
TEST_F(Colour, StoresRgbWithTheTopByteSet)
{
    ASSERT_EQ(draw_line(at(0, 2, 0.5f, 0x00123456u), at(4, 2, 0.5f, 0x00123456u)), D3D_OK);
    EXPECT_EQ(pixel(2, 2), 0xFF123456u);
}

TEST_F(Colour, LightingWithoutLightsDrawsBlack)
{
    clear(0xFFFFFFFFu);
    set(D3DRS_LIGHTING, TRUE);
    ASSERT_EQ(draw_line(at(0, 2, 0.5f, kRed), at(3, 2, 0.5f, kBlue)), D3D_OK);
    EXPECT_EQ(lit(0xFFFFFFFFu), (PixelSet{{0, 2}, {1, 2}, {2, 2}, {3, 2}}));
    EXPECT_EQ(pixel(1, 2) & 0xFFFFFFu, 0x000000u);
}

} // namespace
} // namespace d3d9_test
