// Clipping in homogeneous space before the divide: the near plane, the eye, and vertices
// that are not finite or cannot be divided. Perspective matrices are built here by hand
// from the PerspectiveFovLH formula.
#include "device_fixture.h"

#include <cmath>
#include <limits>
#include <random>

namespace d3d9_test {
namespace {

// PerspectiveFovLH with a 90° field of view (ys = 1), aspect 4:3, near 1, far 100.
D3DMATRIX perspective()
{
    const float zn = 1.0f;
    const float zf = 100.0f;
    const float q = zf / (zf - zn);
    D3DMATRIX m{};
    m._11 = 0.75f;
    m._22 = 1.0f;
    m._33 = q;
    m._34 = 1.0f;
    m._43 = -zn * q;
    return m;
}

using Clipping = DeviceTest;

// From (-2, 0, 0.5), nearer than the near plane, to (2, 0, 2). The near plane cuts it at
// a third of the way, view (-2/3, 0, 1): clip x -0.5, w 1, so column 200. The far end is
// at x/w = 1.5/2, column 700. Dividing without clipping would start it at column -800.
TEST_F(Clipping, NearPlaneCutsALineBeforeTheDivide)
{
    const D3DMATRIX projection = perspective();
    ASSERT_EQ(device_->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
    ASSERT_EQ(draw_line({-2.0f, 0.0f, 0.5f, kWhite}, {2.0f, 0.0f, 2.0f, kWhite}), D3D_OK);
    PixelSet expected;
    for (int x = 200; x <= 700; ++x) {
        expected.insert({x, 300});
    }
    EXPECT_EQ(lit(), expected);
}

// Both ends behind the eye (w < 0). Dividing would flip them onto the screen.
TEST_F(Clipping, LineBehindTheEyeDrawsNothing)
{
    const D3DMATRIX projection = perspective();
    ASSERT_EQ(device_->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
    ASSERT_EQ(draw_line({-1.0f, 0.5f, -2.0f, kWhite}, {1.0f, -0.5f, -3.0f, kWhite}), D3D_OK);
    EXPECT_TRUE(lit().empty());
}

TEST_F(Clipping, HugeButFiniteEndIsCutAtTheEdge)
{
    ASSERT_EQ(draw_line(at(400, 300), {1e30f, 0.0f, 0.5f, kWhite}), D3D_OK);
    PixelSet expected;
    for (int x = 400; x < kWidth; ++x) {
        expected.insert({x, 300});
    }
    EXPECT_EQ(lit(), expected);
}

struct BadVertexCase {
    const char* name;
    Vertex a, b;
    float world_scale; // 1, or huge so that the transform overflows
};

void PrintTo(const BadVertexCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

const BadVertexCase kBadVertices[] = {
    {"nan_x", {kNaN, 0, 0.5f, kWhite}, {0.5f, 0.5f, 0.5f, kWhite}, 1.0f},
    {"nan_z", {0, 0, kNaN, kWhite}, {0.5f, 0.5f, 0.5f, kWhite}, 1.0f},
    {"infinite_y", {0, kInf, 0.5f, kWhite}, {0.5f, 0.5f, 0.5f, kWhite}, 1.0f},
    {"minus_infinite_x", {0.1f, 0.1f, 0.5f, kWhite}, {-kInf, 0, 0.5f, kWhite}, 1.0f},
    {"huge_outside", {1e30f, 1e30f, 0.5f, kWhite}, {2e30f, -1e30f, 0.5f, kWhite}, 1.0f},
    {"overflow_in_transform", {1e10f, 0, 0.5f, kWhite}, {0, 1e10f, 0.5f, kWhite}, 1e30f},
};

class NonFinite : public DeviceTest, public ::testing::WithParamInterface<BadVertexCase> {};

TEST_P(NonFinite, DrawsNothing)
{
    const BadVertexCase& c = GetParam();
    D3DMATRIX world{};
    world._11 = world._22 = c.world_scale;
    world._33 = world._44 = 1.0f;
    ASSERT_EQ(device_->SetTransform(D3DTS_WORLD, &world), D3D_OK);
    ASSERT_EQ(draw_line(c.a, c.b), D3D_OK);
    EXPECT_TRUE(lit().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, NonFinite, ::testing::ValuesIn(kBadVertices),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// A projection that puts w = view z and clip z = 0: the vertex at the origin comes out
// (0, 0, 0, 0), on every clip plane at once, and cannot be divided.
TEST_F(Clipping, ZeroWDrawsNothing)
{
    D3DMATRIX m{};
    m._11 = 1.0f;
    m._22 = 1.0f;
    m._34 = 1.0f;
    ASSERT_EQ(device_->SetTransform(D3DTS_PROJECTION, &m), D3D_OK);
    ASSERT_EQ(draw_line({0, 0, 0, kWhite}, {0.5f, 0.5f, 1.0f, kWhite}), D3D_OK);
    ASSERT_EQ(draw_line({0, 0, 0, kWhite}, {0, 0, 0, kWhite}), D3D_OK);
    EXPECT_TRUE(lit().empty());
}

// Random segments with extreme coordinates: nothing lands outside the buffers (the
// sanitizer build checks every write), every call returns, and the device still draws
// by the rules afterwards.
TEST_F(Clipping, ExtremeSegmentsStayInsideTheBuffers)
{
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> exponent(-3.0f, 30.0f);
    std::uniform_int_distribution<int> sign(0, 1);
    const auto coordinate = [&] {
        const float magnitude = std::pow(10.0f, exponent(random));
        return sign(random) != 0 ? magnitude : -magnitude;
    };
    std::vector<Vertex> vertices;
    for (int i = 0; i < 4000; ++i) {
        vertices.push_back({coordinate(), coordinate(), coordinate(), kWhite});
    }
    ASSERT_EQ(draw(D3DPT_LINESTRIP, vertices, static_cast<UINT>(vertices.size() - 1)), D3D_OK);
    const D3DMATRIX projection = perspective();
    ASSERT_EQ(device_->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
    ASSERT_EQ(draw(D3DPT_LINELIST, vertices, static_cast<UINT>(vertices.size() / 2)), D3D_OK);
    const D3DMATRIX identity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
    ASSERT_EQ(device_->SetTransform(D3DTS_PROJECTION, &identity), D3D_OK);
    clear();
    ASSERT_EQ(draw_line(at(3, 4), at(6, 4)), D3D_OK);
    EXPECT_EQ(lit(), (PixelSet{{3, 4}, {4, 4}, {5, 4}, {6, 4}}));
}

} // namespace
} // namespace d3d9_test
