// The device's own per-call work never allocates from the heap: DrawPrimitive (lists and
// strips, clipped, off-screen and degenerate segments, every depth function), recorded
// and drawn, Clear,
// SetTransform and Present with the presentation immediate. And the program's whole frame
// allocates only what the program asks for: ten vertex buffers and the grid's array.
#include "alloc_counter.h"
#include "scene/frame.h"
#include "session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Vertex {
    float x, y, z;
    D3DCOLOR colour;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Segments that take every path of a draw: inside, crossing each side of the clip
// volume, wholly outside, behind the eye, not finite, of zero length, shaded.
const Vertex kVertices[] = {
    {-0.5f, -0.5f, 0.5f, 0xFFFF0000u}, {0.5f, 0.5f, 0.5f, 0xFF00FF00u},
    {-2.0f, 0.1f, 0.5f, 0xFFFFFFFFu},  {2.0f, -0.1f, 0.2f, 0xFFFFFFFFu},
    {0.1f, -3.0f, -0.5f, 0xFFFFFFFFu}, {0.0f, 3.0f, 1.5f, 0xFFFFFFFFu},
    {3.0f, 3.0f, 0.5f, 0xFFFFFFFFu},   {4.0f, 3.5f, 0.5f, 0xFFFFFFFFu},
    {kNaN, 0.0f, 0.5f, 0xFFFFFFFFu},   {0.2f, 0.2f, 0.5f, 0xFFFFFFFFu},
    {0.3f, 0.3f, 0.5f, 0xFF0000FFu},   {0.3f, 0.3f, 0.5f, 0xFF0000FFu},
};
constexpr UINT kLines = sizeof kVertices / sizeof kVertices[0] / 2;

// w = -1 puts the first end behind the eye.
const D3DMATRIX kBehind = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1}}};
const D3DMATRIX kIdentity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};

class DeviceHeap : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session_.ready());
        buffer_ = bench::make_buffer(d3d_, kVertices, sizeof kVertices);
        ASSERT_NE(buffer_, nullptr);
        ASSERT_EQ(d3d_->SetStreamSource(0, buffer_, 0, sizeof(Vertex)), D3D_OK);
        ASSERT_EQ(d3d_->BeginScene(), D3D_OK);
    }
    void TearDown() override
    {
        d3d_->EndScene();
        d3d_->SetStreamSource(0, nullptr, 0, 0);
        if (buffer_ != nullptr) {
            buffer_->Release();
        }
    }

    // Allocations of `call`, run once to warm up (first uses may allocate) and then ten times.
    long allocations_of(const std::function<void()>& call)
    {
        call();
        return bench::allocations_during([&] {
            for (int i = 0; i < 10; ++i) {
                call();
            }
        });
    }

    bench::DeviceSession session_;
    IDirect3DDevice9* d3d_ = session_.device();
    IDirect3DVertexBuffer9* buffer_ = nullptr;
};

TEST(AllocationCounter, CountsOperatorNew)
{
    const long counted = bench::allocations_during([] {
        int* volatile one = new int(1);
        std::vector<double> many(100);
        EXPECT_EQ(*one + static_cast<int>(many.size()), 101);
        delete one;
    });
    EXPECT_EQ(counted, 2);
    if (bench::counts_malloc()) {
        EXPECT_EQ(bench::allocations_during([] {
                      void* volatile block = std::malloc(16); // volatile: not elided
                      std::free(block);
                  }),
                  1);
    }
}

// Each draw is counted twice: alone, when its lines are planned and recorded (no flush
// comes within the calls counted), and followed by the Present that draws what it
// recorded, so that the drawing of each depth function and shade mode is counted too.
TEST_F(DeviceHeap, DrawPrimitiveDoesNotAllocate)
{
    const std::pair<const char*, std::function<void()>> draws[] = {
        {"list", [&] { d3d_->DrawPrimitive(D3DPT_LINELIST, 0, kLines); }},
        {"strip", [&] { d3d_->DrawPrimitive(D3DPT_LINESTRIP, 0, 2 * kLines - 1); }},
        {"behind the eye",
         [&] {
             d3d_->SetTransform(D3DTS_WORLD, &kBehind);
             d3d_->DrawPrimitive(D3DPT_LINELIST, 0, kLines);
             d3d_->SetTransform(D3DTS_WORLD, &kIdentity);
         }},
        {"refused: past the end", [&] { d3d_->DrawPrimitive(D3DPT_LINELIST, 1, kLines); }},
    };
    for (const DWORD compare : {D3DCMP_LESSEQUAL, D3DCMP_ALWAYS, D3DCMP_NEVER, D3DCMP_GREATER}) {
        d3d_->SetRenderState(D3DRS_ZFUNC, compare);
        for (const DWORD shade : {D3DSHADE_GOURAUD, D3DSHADE_FLAT}) {
            d3d_->SetRenderState(D3DRS_SHADEMODE, shade);
            for (const auto& [name, draw] : draws) {
                EXPECT_EQ(allocations_of(draw), 0)
                    << name << ", ZFUNC " << compare << ", SHADEMODE " << shade;
            }
            for (const auto& entry : draws) {
                const std::function<void()>& draw = entry.second;
                const long drawn = allocations_of([&] {
                    draw();
                    d3d_->EndScene();
                    EXPECT_EQ(d3d_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
                    d3d_->BeginScene();
                });
                EXPECT_EQ(drawn, 0)
                    << entry.first << ", drawn, ZFUNC " << compare << ", SHADEMODE " << shade;
            }
        }
    }
}

TEST_F(DeviceHeap, ClearSetTransformAndPresentDoNotAllocate)
{
    const D3DRECT rect = {10, 10, 200, 100};
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"Clear target", [&] { d3d_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0); }},
        {"Clear depth", [&] { d3d_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0); }},
        {"Clear a rectangle",
         [&] { d3d_->Clear(1, &rect, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF123456u, 0.5f, 0); }},
        {"SetTransform", [&] { d3d_->SetTransform(D3DTS_VIEW, &kIdentity); }},
        {"Present",
         [&] {
             d3d_->EndScene();
             EXPECT_EQ(d3d_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
             d3d_->BeginScene();
         }},
    };
    for (const auto& [name, call] : calls) {
        EXPECT_EQ(allocations_of(call), 0) << name;
    }
}

// Whatever one vertex buffer costs the heap, the frame costs ten of them and the grid's
// temporary array, and nothing more.
TEST(FrameHeap, AllocatesOnlyTheProgramsBuffersAndArray)
{
    bench::ProgramSession program;
    ASSERT_TRUE(program.ready());
    draw_frame();
    draw_frame();
    const long buffer = bench::allocations_during([&] {
        IDirect3DVertexBuffer9* made = nullptr;
        ASSERT_EQ(program.device()->CreateVertexBuffer(2560, 0, D3DFVF_XYZ | D3DFVF_DIFFUSE,
                                                       D3DPOOL_MANAGED, &made, nullptr),
                  D3D_OK);
        made->Release();
    });
    EXPECT_GE(buffer, 1);
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(bench::allocations_during([] { draw_frame(); }), 10 * buffer + 1)
            << "frame " << frame;
    }
}

} // namespace

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
