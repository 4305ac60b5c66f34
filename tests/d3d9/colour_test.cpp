// Colour along a line: GOURAUD interpolates each channel linearly from the first vertex
// to the last, FLAT keeps the first vertex's colour, LIGHTING TRUE with no lights gives
// black; the stored pixel keeps RGB and sets the unused top byte.
#include "device_fixture.h"

#include <cstdlib>

namespace d3d9_test {
namespace {

constexpr D3DCOLOR kRed = 0xFFFF0000u;
constexpr D3DCOLOR kBlue = 0xFF0000FFu;

int channel(std::uint32_t pixel, int shift)
{
    return static_cast<int>((pixel >> shift) & 0xFF);
}

using Colour = DeviceTest;

// Red at column 0 to blue at column 10: column c is (255·(10-c)/10, 0, 255·c/10).
TEST_F(Colour, GouraudBlendsTheEndColours)
{
    ASSERT_EQ(draw_line(at(0, 2, 0.5f, kRed), at(10, 2, 0.5f, kBlue)), D3D_OK);
    EXPECT_EQ(pixel(0, 2), 0xFFFF0000u);
    EXPECT_EQ(pixel(10, 2), 0xFF0000FFu);
    for (int x : {2, 5, 7}) {
        const std::uint32_t p = pixel(x, 2);
        EXPECT_NEAR(channel(p, 16), 255.0 * (10 - x) / 10.0, 1.0) << "column " << x;
        EXPECT_EQ(channel(p, 8), 0);
        EXPECT_NEAR(channel(p, 0), 255.0 * x / 10.0, 1.0) << "column " << x;
    }
}

// Going right to left the first vertex is still the one whose colour starts the line.
TEST_F(Colour, GouraudFollowsTheVertexOrder)
{
    ASSERT_EQ(draw_line(at(10, 2, 0.5f, kRed), at(0, 2, 0.5f, kBlue)), D3D_OK);
    EXPECT_EQ(pixel(10, 2), 0xFFFF0000u);
    EXPECT_EQ(pixel(0, 2), 0xFF0000FFu);
    EXPECT_NEAR(channel(pixel(8, 2), 16), 204.0, 1.0);
}

// Red at column -100 to blue at 100, cut at column 0: the cut end takes the colour half
// way along, (127.5, 0, 127.5).
TEST_F(Colour, ClippedEndTakesTheColourAtTheCut)
{
    ASSERT_EQ(draw_line(at(-100, 2, 0.5f, kRed), at(100, 2, 0.5f, kBlue)), D3D_OK);
    const std::uint32_t p = pixel(0, 2);
    EXPECT_NEAR(channel(p, 16), 127.5, 1.0);
    EXPECT_NEAR(channel(p, 0), 127.5, 1.0);
    EXPECT_EQ(pixel(100, 2), 0xFF0000FFu);
}

// From x 0.5 to 10.5 the first lit centre, column 1, lies a twentieth of the way along.
TEST_F(Colour, SampledAtPixelCentres)
{
    ASSERT_EQ(draw_line(at(0.5, 2, 0.5f, kRed), at(10.5, 2, 0.5f, kBlue)), D3D_OK);
    const std::uint32_t p = pixel(1, 2);
    EXPECT_NEAR(channel(p, 16), 242.25, 1.0);
    EXPECT_NEAR(channel(p, 0), 12.75, 1.0);
}

TEST_F(Colour, FlatUsesTheFirstVertexColour)
{
    set(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    ASSERT_EQ(draw_line(at(0, 2, 0.5f, kRed), at(10, 2, 0.5f, kBlue)), D3D_OK);
    for (int x = 0; x <= 10; ++x) {
        EXPECT_EQ(pixel(x, 2), 0xFFFF0000u) << "column " << x;
    }
}

// Cutting the line at the edge moves its first end, not the vertex whose colour FLAT
// draws: from column -100 to 100 the whole visible part is red.
TEST_F(Colour, FlatKeepsTheFirstVertexColourWhenClipped)
{
    set(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    ASSERT_EQ(draw_line(at(-100, 2, 0.5f, kRed), at(100, 2, 0.5f, kBlue)), D3D_OK);
    for (int x : {0, 50, 100}) {
        EXPECT_EQ(pixel(x, 2), 0xFFFF0000u) << "column " << x;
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
