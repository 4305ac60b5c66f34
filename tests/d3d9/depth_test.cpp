// The depth test: D16 values floor(clamp(z, 0, 1)·65535 + 0.5), interpolated along the
// line in screen space, compared with ZFUNC (LESSEQUAL for a value that is not a
// D3DCMPFUNC) and written while ZWRITEENABLE is TRUE.
#include "device_fixture.h"

namespace d3d9_test {
namespace {

constexpr D3DCOLOR kRed = 0xFFFF0000u;
constexpr D3DCOLOR kGreen = 0xFF00FF00u;

using Depth = DeviceTest;

// A horizontal red line at z 0.3 and a vertical green one at z 0.6 cross at (10, 10).
class CrossingLines : public DeviceTest {
protected:
    void draw_cross(bool red_first)
    {
        const Vertex red[] = {at(0, 10, 0.3f, kRed), at(20, 10, 0.3f, kRed)};
        const Vertex green[] = {at(10, 0, 0.6f, kGreen), at(10, 20, 0.6f, kGreen)};
        const Vertex* order[] = {red_first ? red : green, red_first ? green : red};
        for (const Vertex* line : order) {
            ASSERT_EQ(draw_line(line[0], line[1]), D3D_OK);
        }
    }
};

TEST_F(CrossingLines, NearerWinsInEitherOrder)
{
    for (bool red_first : {true, false}) {
        clear();
        draw_cross(red_first);
        EXPECT_EQ(pixel(10, 10), kRed) << "red first: " << red_first;
        EXPECT_EQ(pixel(10, 5), kGreen);
        EXPECT_EQ(pixel(5, 10), kRed);
    }
}

TEST_F(CrossingLines, WithoutDepthTheLastDrawnWins)
{
    set(D3DRS_ZENABLE, FALSE);
    draw_cross(true);
    EXPECT_EQ(pixel(10, 10), kGreen);
    clear();
    draw_cross(false);
    EXPECT_EQ(pixel(10, 10), kRed);
}

struct CompareCase {
    D3DCMPFUNC func;
    bool nearer, equal, farther; // drawn over a stored 0.5 by a line at 0.25, 0.5, 0.75
};

void PrintTo(const CompareCase& c, std::ostream* os)
{
    *os << "ZFUNC " << static_cast<DWORD>(c.func);
}

class CompareFunctions : public DeviceTest, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(CompareFunctions, PassOrFailAgainstTheStoredDepth)
{
    const CompareCase& c = GetParam();
    set(D3DRS_ZFUNC, c.func);
    const float depths[] = {0.25f, 0.5f, 0.75f};
    const bool expected[] = {c.nearer, c.equal, c.farther};
    for (int i = 0; i < 3; ++i) {
        clear(0xFF000000u, 0.5f);
        ASSERT_EQ(draw_line(at(0, 1, depths[i]), at(8, 1, depths[i])), D3D_OK);
        EXPECT_EQ(!lit().empty(), expected[i]) << "line at z " << depths[i];
    }
}

INSTANTIATE_TEST_SUITE_P(AllEightAndOthers, CompareFunctions,
                         ::testing::Values(CompareCase{D3DCMP_NEVER, false, false, false},
                                           CompareCase{D3DCMP_LESS, true, false, false},
                                           CompareCase{D3DCMP_EQUAL, false, true, false},
                                           CompareCase{D3DCMP_LESSEQUAL, true, true, false},
                                           CompareCase{D3DCMP_GREATER, false, false, true},
                                           CompareCase{D3DCMP_NOTEQUAL, true, false, true},
                                           CompareCase{D3DCMP_GREATEREQUAL, false, true, true},
                                           CompareCase{D3DCMP_ALWAYS, true, true, true},
                                           // Not a D3DCMPFUNC: compares as LESSEQUAL.
                                           CompareCase{D3DCMPFUNC(0), true, true, false},
                                           CompareCase{D3DCMPFUNC(9), true, true, false},
                                           CompareCase{D3DCMPFUNC(0x7FFFFFFF), true, true, false}));

TEST_F(Depth, WritesOnlyWhileZWriteEnabled)
{
    set(D3DRS_ZWRITEENABLE, FALSE);
    ASSERT_EQ(draw_line(at(0, 1, 0.2f, kRed), at(8, 1, 0.2f, kRed)), D3D_OK);
    ASSERT_EQ(draw_line(at(0, 1, 0.7f, kGreen), at(8, 1, 0.7f, kGreen)), D3D_OK);
    EXPECT_EQ(pixel(4, 1), kGreen); // the near line left the depth at 1.0
    set(D3DRS_ZWRITEENABLE, TRUE);
    ASSERT_EQ(draw_line(at(0, 1, 0.2f, kRed), at(8, 1, 0.2f, kRed)), D3D_OK);
    ASSERT_EQ(draw_line(at(0, 1, 0.7f, kGreen), at(8, 1, 0.7f, kGreen)), D3D_OK);
    EXPECT_EQ(pixel(4, 1), kRed);
}

// 0.5 is stored as 32768 (32767.5 rounds up); z within the same step compares EQUAL.
TEST_F(Depth, QuantisesToSixteenBitsRoundingToNearest)
{
    set(D3DRS_ZFUNC, D3DCMP_EQUAL);
    const float same = 32767.6f / 65535.0f;  // 32768.1 -> 32768
    const float below = 32767.4f / 65535.0f; // 32767.9 -> 32767
    clear(0xFF000000u, 0.5f);
    ASSERT_EQ(draw_line(at(0, 1, same), at(8, 1, same)), D3D_OK);
    EXPECT_FALSE(lit().empty());
    clear(0xFF000000u, 0.5f);
    ASSERT_EQ(draw_line(at(0, 1, below), at(8, 1, below)), D3D_OK);
    EXPECT_TRUE(lit().empty());
}

// z runs 0 -> 1 over columns 0..100: column c has z c/100, which passes LESSEQUAL
// against a cleared 0.5 up to c = 50 (32768 <= 32768) and fails from 51 on.
TEST_F(Depth, InterpolatesAlongTheLine)
{
    clear(0xFF000000u, 0.5f);
    ASSERT_EQ(draw_line(at(0, 3, 0.0f), at(100, 3, 1.0f)), D3D_OK);
    PixelSet expected;
    for (int x = 0; x <= 50; ++x) {
        expected.insert({x, 3});
    }
    EXPECT_EQ(lit(), expected);
}

TEST_F(Depth, DepthOutsideZeroToOneIsClippedAway)
{
    ASSERT_EQ(draw_line(at(0, 1, -0.5f), at(8, 1, -0.1f)), D3D_OK);
    ASSERT_EQ(draw_line(at(0, 2, 1.1f), at(8, 2, 1.5f)), D3D_OK);
    EXPECT_TRUE(lit().empty());
}

} // namespace
} // namespace d3d9_test
