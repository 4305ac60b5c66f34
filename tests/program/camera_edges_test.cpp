// The camera at its edges: the eye at the target, straight above and below it (where the
// up direction lies along the line of sight), and ten million units out along each axis.
// Frames keep coming, the matrix stack stays balanced, the picture holds only the scene's
// colours and shows what the camera's mathematics says it must, and the next frame from
// the camera's home shows the whole scene again.
#include "program_fixture.h"

#include "scene.h"
#include "scene/frame.h"
#include "scene/scene_state.h"

#include <cmath>
#include <cstring>
#include <map>
#include <ostream>

namespace {

constexpr int kFrames = 3;

// What an edge shows. A degenerate camera has zero axes (a zero vector normalises to
// zero): at the target everything lands on w = 0 and is clipped away; on the Y axis
// every point lands on the line of sight, so the whole scene collapses onto the centre
// pixel and the nearest box, yellow, wins the depth test there. Ten million units out
// the scene lies beyond the far plane (100) and is clipped away.
enum class Picture { Nothing, YellowCentreDot };

struct Edge {
    const char* name;
    float x, y, z; // the eye offsets; the eye is (3 + x, 3 + y, -20 + z)
    Picture picture;
};

void PrintTo(const Edge& edge, std::ostream* out)
{
    *out << edge.name;
}

const Edge kEdges[] = {
    {"EyeAtTarget", -3.0f, -3.0f, 20.0f, Picture::Nothing},
    {"StraightAbove", -3.0f, 17.0f, 20.0f, Picture::YellowCentreDot},  // eye (0, 20, 0)
    {"StraightBelow", -3.0f, -13.0f, 20.0f, Picture::YellowCentreDot}, // eye (0, -10, 0)
    {"FarRight", 1e7f, 0.0f, 0.0f, Picture::Nothing},
    {"FarLeft", -1e7f, 0.0f, 0.0f, Picture::Nothing},
    {"FarUp", 0.0f, 1e7f, 0.0f, Picture::Nothing},
    {"FarDown", 0.0f, -1e7f, 0.0f, Picture::Nothing},
    {"FarAhead", 0.0f, 0.0f, 1e7f, Picture::Nothing},
    {"FarBehind", 0.0f, 0.0f, -1e7f, Picture::Nothing},
};

// An identity whose translation is a negative zero: it moves nothing, so the picture is
// the same, but it can be told apart from the fresh identity an emptied stack holds.
D3DXMATRIX marked_identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    m._41 = -0.0f;
    return m;
}

bool is_marked(const D3DXMATRIX& m)
{
    const D3DXMATRIX marked = marked_identity();
    return std::memcmp(&m, &marked, sizeof m) == 0;
}

std::map<std::uint32_t, int> colour_counts(const Image& image)
{
    std::map<std::uint32_t, int> counts;
    for (const std::uint32_t pixel : image.pixels) {
        ++counts[pixel & 0xFFFFFFu];
    }
    return counts;
}

class CameraEdgeTest : public ProgramTest, public ::testing::WithParamInterface<Edge> {};

TEST_P(CameraEdgeTest, FramesKeepComingAndShowOnlyWhatTheCameraCanSee)
{
    const Edge& edge = GetParam();
    RecordingDevice& recording = record();
    const D3DXMATRIX base = marked_identity();
    matrixStack->LoadMatrix(&base);
    eyeOffsetX = edge.x;
    eyeOffsetY = edge.y;
    eyeOffsetZ = edge.z;
    for (int frame = 0; frame < kFrames; ++frame) {
        draw_frame();
    }
    EXPECT_EQ(recording.presents, kFrames);

    // Balanced: the base entry the frames started on is still the top, and it is the only
    // entry, since popping it leaves the fresh identity of an emptied stack.
    EXPECT_TRUE(is_marked(*matrixStack->GetTop())) << "the frames popped the base entry";
    matrixStack->Pop();
    EXPECT_FALSE(is_marked(*matrixStack->GetTop())) << "the frames left entries pushed";

    const Image image = back_buffer();
    std::map<std::uint32_t, int> counts = colour_counts(image);
    for (const auto& [colour, count] : counts) {
        EXPECT_TRUE(colour == scene::kBackground || colour == scene::kGrid ||
                    colour == scene::kBox || colour == scene::kSpinningBox)
            << std::hex << colour << " in " << std::dec << count << " pixels";
    }
    if (edge.picture == Picture::Nothing) {
        EXPECT_EQ(counts[scene::kBackground], scene::kBackBufferWidth * scene::kBackBufferHeight);
    } else {
        EXPECT_EQ(counts[scene::kBackground],
                  scene::kBackBufferWidth * scene::kBackBufferHeight - 1);
        EXPECT_EQ(image.at(400, 300), scene::kBox);
    }
}

TEST_P(CameraEdgeTest, TheNextFrameFromHomeShowsTheWholeSceneAgain)
{
    const Edge& edge = GetParam();
    eyeOffsetX = edge.x;
    eyeOffsetY = edge.y;
    eyeOffsetZ = edge.z;
    draw_frame();
    eyeOffsetX = eyeOffsetY = eyeOffsetZ = 0.0f;
    draw_frame();

    std::map<std::uint32_t, int> counts = colour_counts(back_buffer());
    EXPECT_GT(counts[scene::kGrid], 0);
    EXPECT_GT(counts[scene::kBox], 0);
    EXPECT_GT(counts[scene::kSpinningBox], 0);
    EXPECT_EQ(counts.size(), 4u) << "only black and the scene's three colours";
}

INSTANTIATE_TEST_SUITE_P(Edges, CameraEdgeTest, ::testing::ValuesIn(kEdges),
                         [](const ::testing::TestParamInfo<Edge>& edge) {
                             return std::string(edge.param.name);
                         });

} // namespace
