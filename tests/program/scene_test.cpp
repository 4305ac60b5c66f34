// The scene: the grass grid, the wire box and the letter, as the program asks the device
// for them and as they come out in the image.
#include "program_fixture.h"

#include "geometry/box.h"
#include "geometry/grass.h"
#include "scene/frame.h"
#include "scene/letter.h"
#include "scene/scene_state.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr D3DCOLOR kGreen = 0x0000FF00;
constexpr D3DCOLOR kYellow = 0x00FFFF00;
constexpr D3DCOLOR kRed = 0x00FF0000;

D3DXVECTOR3 transform(const D3DXVECTOR3& point, const D3DXMATRIX& matrix)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &point, &matrix);
    return out;
}

// The centre of the box a draw belongs to: the world transform of the box's origin.
D3DXVECTOR3 centre_of(const DrawCall& call)
{
    return transform({0, 0, 0}, call.world);
}

struct Centre {
    float x, y, z;
};

void expect_centre(const DrawCall& call, Centre expected)
{
    const D3DXVECTOR3 centre = centre_of(call);
    EXPECT_NEAR(centre.x, expected.x, 1e-5f);
    EXPECT_NEAR(centre.y, expected.y, 1e-5f);
    EXPECT_NEAR(centre.z, expected.z, 1e-5f);
}

} // namespace

TEST_F(ProgramTest, GrassIs80LinesFrom160VerticesPlacedAroundTheOrigin)
{
    auto& recording = record();
    device->BeginScene();
    matrixStack->Push();
    D3DXMATRIX marker;
    D3DXMatrixTranslation(&marker, 1.0f, 2.0f, 3.0f);
    matrixStack->LoadMatrix(&marker);
    draw_grass();
    device->EndScene();

    ASSERT_EQ(recording.draws.size(), 1u);
    const DrawCall& grid = recording.draws[0];
    EXPECT_EQ(grid.type, D3DPT_LINELIST);
    EXPECT_EQ(grid.startVertex, 0u);
    EXPECT_EQ(grid.primitiveCount, 80u);
    D3DVERTEXBUFFER_DESC desc = {};
    ASSERT_EQ(grassBuffer->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Size, 2560u);
    ASSERT_EQ(grid.positions.size(), 160u);
    EXPECT_EQ(grid.color, kGreen);

    // Placed on top of the marker the stack held; subtract it to see the grid alone.
    std::set<float> xs; // x of the lines parallel to Z
    std::set<float> zs; // z of the lines parallel to X
    for (std::size_t i = 0; i < grid.positions.size(); i += 2) {
        const D3DXVECTOR3 a = transform(grid.positions[i], grid.world) - D3DXVECTOR3(1, 2, 3);
        const D3DXVECTOR3 b = transform(grid.positions[i + 1], grid.world) - D3DXVECTOR3(1, 2, 3);
        EXPECT_EQ(a.y, 0.0f);
        EXPECT_EQ(b.y, 0.0f);
        if (a.x == b.x) {
            xs.insert(a.x);
            EXPECT_EQ(std::min(a.z, b.z), -10.0f);
            EXPECT_EQ(std::max(a.z, b.z), 10.0f);
        } else {
            ASSERT_EQ(a.z, b.z);
            zs.insert(a.z);
            EXPECT_EQ(std::min(a.x, b.x), -10.0f);
            EXPECT_EQ(std::max(a.x, b.x), 10.0f);
        }
    }
    std::set<float> expected;
    for (int i = 0; i < 40; ++i) {
        expected.insert(-10.0f + 0.5f * static_cast<float>(i));
    }
    EXPECT_EQ(xs, expected);
    EXPECT_EQ(zs, expected);
    EXPECT_FALSE(xs.contains(10.0f));

    // The stack comes back as it was: the marker on top, the identity under it.
    EXPECT_TRUE(*matrixStack->GetTop() == marker);
    matrixStack->Pop();
    D3DXMATRIX identity;
    EXPECT_TRUE(*matrixStack->GetTop() == *D3DXMatrixIdentity(&identity));
}

TEST_F(ProgramTest, BoxIsThreeDrawsOverItsEighteenVertices)
{
    auto& recording = record();
    device->BeginScene();
    draw_box(kRed);
    device->EndScene();

    ASSERT_EQ(recording.draws.size(), 3u);
    struct Expected {
        D3DPRIMITIVETYPE type;
        UINT start, count;
        std::size_t vertices;
    };
    const Expected expected[] = {
        {D3DPT_LINESTRIP, 0, 5, 6}, {D3DPT_LINESTRIP, 5, 5, 6}, {D3DPT_LINELIST, 10, 4, 8}};
    std::set<std::pair<int, int>> edges; // corner indices of every edge drawn
    auto corner = [](const D3DXVECTOR3& p) {
        EXPECT_EQ(std::abs(p.x), 0.5f);
        EXPECT_EQ(std::abs(p.y), 0.5f);
        EXPECT_EQ(std::abs(p.z), 0.5f);
        return (p.x > 0 ? 1 : 0) | (p.y > 0 ? 2 : 0) | (p.z > 0 ? 4 : 0);
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const DrawCall& call = recording.draws[i];
        EXPECT_EQ(call.type, expected[i].type);
        EXPECT_EQ(call.startVertex, expected[i].start);
        EXPECT_EQ(call.primitiveCount, expected[i].count);
        ASSERT_EQ(call.positions.size(), expected[i].vertices);
        EXPECT_EQ(call.color, kRed);
        const std::size_t stride = call.type == D3DPT_LINELIST ? 2 : 1;
        for (std::size_t v = 0; v + 1 < call.positions.size(); v += stride) {
            const int a = corner(call.positions[v]);
            const int b = corner(call.positions[v + 1]);
            EXPECT_EQ(__builtin_popcount(a ^ b), 1) << "not an edge of the cube";
            edges.insert({std::min(a, b), std::max(a, b)});
        }
    }
    EXPECT_EQ(edges.size(), 12u); // every edge of the cube
    D3DVERTEXBUFFER_DESC desc = {};
    ASSERT_EQ(boxBuffer->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Size, 288u);
}

TEST_F(ProgramTest, TwoBoxesDrawnInTurnKeepTheirOwnColours)
{
    auto& recording = record();
    device->BeginScene();
    draw_box(kRed);
    draw_box(kYellow);
    device->EndScene();
    ASSERT_EQ(recording.draws.size(), 6u);
    EXPECT_NE(recording.draws[0].buffer, recording.draws[3].buffer);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(recording.draws[i].color, i < 3 ? kRed : kYellow);
    }
}

TEST_F(ProgramTest, LetterBoxesSitWhereTheAngleTakesThem)
{
    struct Case {
        float angle;
        Centre centres[9];
    };
    const Case cases[] = {
        {0,
         {{0, 0, 0},
          {0, 1, 0},
          {0, 2, 0},
          {0, 3, 0},
          {0, 4, 0},
          {1, 2, 0},
          {2, 2, 0},
          {1, 4, 0},
          {2, 4, 0}}},
        {90,
         {{0, 0, 0},
          {0, 1, 0},
          {0, 2, 0},
          {0, 3, 0},
          {0, 4, 0},
          {0, 2, -1},
          {0, 2, -2},
          {0, 4, -1},
          {0, 4, -2}}},
        {180,
         {{0, 0, 0},
          {0, 1, 0},
          {0, 2, 0},
          {0, 3, 0},
          {0, 4, 0},
          {-1, 2, 0},
          {-2, 2, 0},
          {-1, 4, 0},
          {-2, 4, 0}}},
        {270,
         {{0, 0, 0},
          {0, 1, 0},
          {0, 2, 0},
          {0, 3, 0},
          {0, 4, 0},
          {0, 2, 1},
          {0, 2, 2},
          {0, 4, 1},
          {0, 4, 2}}},
    };
    auto& recording = record();
    for (const Case& letter : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << letter.angle);
        recording.draws.clear();
        angle = letter.angle;
        device->BeginScene();
        draw_letter();
        device->EndScene();
        ASSERT_EQ(recording.draws.size(), 27u); // nine boxes, three draws each
        for (int box = 0; box < 9; ++box) {
            SCOPED_TRACE(testing::Message() << "box " << box + 1);
            const DrawCall& first = recording.draws[static_cast<std::size_t>(box) * 3];
            expect_centre(first, letter.centres[box]);
            EXPECT_EQ(first.color, box == 3 ? kRed : kYellow);
        }
    }
}

TEST_F(ProgramTest, RedBoxSpinsInPlaceAgainstTheArms)
{
    auto& recording = record();
    for (const float degrees : {0.0f, 30.0f, 90.0f, 200.0f}) {
        recording.draws.clear();
        angle = degrees;
        device->BeginScene();
        draw_letter();
        device->EndScene();
        const DrawCall& red = recording.draws[9];
        expect_centre(red, {0, 3, 0});
        // A corner of the red box turns by -angle about Y, the arm's box 6 by +angle.
        const D3DXVECTOR3 redCorner = transform({0.5f, 0, 0}, red.world);
        const D3DXVECTOR3 armCentre = centre_of(recording.draws[15]);
        const float r = degrees * kDegreesToRadians;
        EXPECT_NEAR(redCorner.x, 0.5f * std::cos(r), 1e-5f);
        EXPECT_NEAR(redCorner.z, 0.5f * std::sin(r), 1e-5f);
        EXPECT_NEAR(armCentre.z, -std::sin(r), 1e-5f);
    }
}

TEST_F(ProgramTest, OuterArmBoxesTumbleAboutTheirOwnXAxis)
{
    auto& recording = record();
    angle = 90.0f;
    device->BeginScene();
    draw_letter();
    device->EndScene();
    // Box 7: tumbled a quarter turn about X, then carried to (2, 2, 0) and revolved to
    // (0, 2, -2). Its local +Y first turns to +Z, then the revolution takes +Z to +X.
    const D3DXMATRIX& world = recording.draws[18].world;
    const D3DXVECTOR3 top = transform({0, 0.5f, 0}, world) - centre_of(recording.draws[18]);
    EXPECT_NEAR(top.x, 0.5f, 1e-5f);
    EXPECT_NEAR(top.y, 0.0f, 1e-5f);
    EXPECT_NEAR(top.z, 0.0f, 1e-5f);
}

TEST_F(ProgramTest, ADrawWithoutItsBufferIsSkippedAndTheFrameGoesOn)
{
    struct Case {
        const char* what;
        UINT refused;    // length of the buffers refused outright
        UINT unlockable; // length of the buffers whose lock fails
        std::size_t draws;
    };
    const Case cases[] = {
        {"no box buffers", 288, 0, 1},    // the grid alone
        {"no grass buffer", 2560, 0, 27}, // the nine boxes alone
        {"box buffers cannot lock", 0, 288, 1},
        {"grass buffer cannot lock", 0, 2560, 27},
    };
    auto& recording = record();
    for (const Case& failure : cases) {
        SCOPED_TRACE(failure.what);
        recording.draws.clear();
        recording.presents = 0;
        recording.refuseLength = failure.refused;
        recording.unlockableLength = failure.unlockable;
        draw_frame();
        EXPECT_EQ(recording.draws.size(), failure.draws);
        EXPECT_EQ(recording.presents, 1);
        D3DXMATRIX identity;
        EXPECT_TRUE(*matrixStack->GetTop() == *D3DXMatrixIdentity(&identity));
        // No handle is left holding a buffer that could not be filled.
        const bool boxesFailed = failure.refused == 288 || failure.unlockable == 288;
        EXPECT_EQ(boxBuffer == nullptr, boxesFailed);
        EXPECT_EQ(grassBuffer == nullptr, !boxesFailed);
    }
    recording.refuseLength = 0;
    recording.unlockableLength = 0;
    recording.draws.clear();
    draw_frame();
    EXPECT_EQ(recording.draws.size(), 28u); // everything again once buffers can be had
}
