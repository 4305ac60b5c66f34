// A whole Clear fills only what changed since the last one; these check that every pixel
// and every depth test still comes out as after filling everything: draws of all slopes,
// rectangle Clears, one buffer at a time, colours that change, pixels written through
// LockRect, and many frames. Also the depth stepped along long lines against the D16 rule.
#include "device_fixture.h"

#include <cmath>
#include <cstring>
#include <ostream>
#include <random>

namespace d3d9_test {
namespace {

constexpr D3DCOLOR kRed = 0xFFFF0000u;
constexpr D3DCOLOR kBlue = 0xFF0000FFu;

class ClearAfterDraws : public DeviceTest {
protected:
    // Lines of every kind: both majors, both directions, long, and partly off the target.
    void scribble(float z, D3DCOLOR colour)
    {
        const std::vector<Vertex> lines = {
            at(0, 0, z, colour),     at(799, 599, z, colour), at(700, 5, z, colour),
            at(3, 590, z, colour),   at(400, -50, z, colour), at(420, 650, z, colour),
            at(-30, 300, z, colour), at(830, 310, z, colour), at(100, 100, z, colour),
            at(100, 100, z, colour), at(790, 2, z, colour),   at(-400, 900, z, colour),
        };
        ASSERT_EQ(draw(D3DPT_LINELIST, lines, 6), D3D_OK);
    }

    void expect_all(std::uint32_t value)
    {
        const std::vector<std::uint32_t> all = pixels();
        std::size_t wrong = 0;
        for (const std::uint32_t p : all) {
            wrong += p != value ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0u) << std::hex << "expected every pixel 0x" << value;
    }

    HRESULT clear_only(DWORD flags, D3DCOLOR colour, float z = 1.0f)
    {
        return device_->Clear(0, nullptr, flags, colour, z, 0);
    }
};

// A sequence of whole Clears, each but the first after lines of a colour (or none)
// drawn over the last: after each, every pixel is the Clear's colour.
struct ClearStep {
    bool scribbles;
    D3DCOLOR scribble;
    D3DCOLOR clear;
};

struct ClearSequence {
    const char* name;
    D3DCOLOR first;
    std::vector<ClearStep> steps;
};

const ClearSequence kClearSequences[] = {
    // The second round draws over what the first Clear refilled.
    {"same colour again", kBlue, {{true, kWhite, kBlue}, {true, kRed, kBlue}}},
    {"another colour", kBlue, {{true, kWhite, kRed}, {false, 0, kBlue}}},
    {"back and forth", kBlue, {{true, kWhite, kRed}, {true, kBlue, kBlue}, {true, kRed, kRed}}},
    {"to black and back", kBlue, {{true, kWhite, kBackground}, {false, 0, kBlue}}},
};

TEST_F(ClearAfterDraws, EveryPixelTakesTheLastClearsColour)
{
    for (const ClearSequence& sequence : kClearSequences) {
        clear(sequence.first);
        int step = 0;
        for (const ClearStep& s : sequence.steps) {
            if (s.scribbles) {
                scribble(0.5f, s.scribble);
            }
            clear(s.clear);
            SCOPED_TRACE(testing::Message() << sequence.name << ", step " << step++);
            expect_all(s.clear);
        }
    }
}

// Depth cleared where draws wrote it: the same lines farther away must show again.
TEST_F(ClearAfterDraws, DepthIsRestoredWhereDrawsWroteIt)
{
    clear();
    scribble(0.9f, kWhite);
    const PixelSet expected = lit();
    clear();
    scribble(0.2f, kRed);
    clear();
    scribble(0.9f, kWhite);
    EXPECT_EQ(lit(), expected);
}

// Each buffer keeps its own state: clearing one leaves the other's draws in place.
// Many lines of random slope, length and position, many ending between pixels, on and off
// the target: what they wrote is found again in both buffers. Short lines near band
// edges and long ones crossing many bands are where a missed pixel would hide.
TEST_F(ClearAfterDraws, RandomLinesLeaveNoTraceInEitherBuffer)
{
    std::mt19937 random(20261218);
    std::uniform_real_distribution<double> x(-120.0, 920.0);
    std::uniform_real_distribution<double> y(-120.0, 720.0);
    std::uniform_real_distribution<double> nudge(-12.0, 12.0);
    const auto lines = [&](int count, float z) {
        std::vector<Vertex> v;
        for (int i = 0; i < count; ++i) {
            const double x0 = x(random);
            const double y0 = y(random);
            const auto kind = random() % 6; // long, short or of no length (one pixel)
            v.push_back(at(x0, y0, z));
            v.push_back(kind == 5   ? at(x0, y0, z)
                        : kind >= 3 ? at(x0 + nudge(random), y0 + nudge(random), z)
                                    : at(x(random), y(random), z));
        }
        return v;
    };
    // Lone lines, where nothing else covers a pixel missed at a line's ends, then crowds.
    std::vector<int> counts(40, 1);
    counts.insert(counts.end(), {3, 3, 3, 3, 3, 3, 1500, 1500, 1500});
    int round = 0;
    for (const int count : counts) {
        const std::mt19937 start = random;
        clear(kBlue);
        ASSERT_EQ(draw(D3DPT_LINELIST, lines(count, 0.25f), static_cast<UINT>(count)), D3D_OK);
        const PixelSet near = lit(0xFF0000FFu);
        clear(kBlue);
        expect_all(0xFF0000FFu);
        random = start; // the same lines again, farther away: a stale depth would hide some
        ASSERT_EQ(draw(D3DPT_LINELIST, lines(count, 0.75f), static_cast<UINT>(count)), D3D_OK);
        EXPECT_EQ(lit(0xFF0000FFu), near) << "round " << round << ", " << count << " lines";
        ++round;
    }
}

TEST_F(ClearAfterDraws, OneBufferAtATime)
{
    clear();
    ASSERT_EQ(draw_line(at(10, 20, 0.2f), at(200, 20, 0.2f)), D3D_OK);
    ASSERT_EQ(clear_only(D3DCLEAR_TARGET, kBackground), D3D_OK);
    ASSERT_EQ(draw_line(at(10, 20, 0.5f, kRed), at(200, 20, 0.5f, kRed)), D3D_OK);
    EXPECT_TRUE(lit().empty()) << "the depth of the first line still hides the second";
    ASSERT_EQ(clear_only(D3DCLEAR_ZBUFFER, kBackground), D3D_OK);
    ASSERT_EQ(draw_line(at(10, 20, 0.5f, kRed), at(200, 20, 0.5f, kRed)), D3D_OK);
    EXPECT_EQ(pixel(100, 20), 0xFFFF0000u);
    ASSERT_EQ(clear_only(D3DCLEAR_ZBUFFER, kBackground), D3D_OK);
    EXPECT_EQ(pixel(100, 20), 0xFFFF0000u) << "a depth Clear leaves the colour";
}

TEST_F(ClearAfterDraws, RectangleClearIsUndoneByTheNextWholeClear)
{
    clear();
    const D3DRECT rects[] = {{10, 10, 50, 40}, {700, 500, 900, 700}};
    ASSERT_EQ(device_->Clear(2, rects, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kRed, 0.0f, 0), D3D_OK);
    EXPECT_EQ(pixel(20, 20), 0xFFFF0000u);
    clear();
    expect_all(kBackground);
    ASSERT_EQ(draw_line(at(0, 30), at(100, 30)), D3D_OK);
    EXPECT_EQ(lit().size(), 101u) << "the rectangle's depth 0 is gone too";
}

// Pixels written through LockRect are not the device's: the next whole Clear refills them,
// also when the lock is still open across a Clear.
TEST_F(ClearAfterDraws, PixelsWrittenThroughLockRectAreCleared)
{
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
    const auto poke = [](const D3DLOCKED_RECT& locked, int x, int y) {
        auto* row = static_cast<unsigned char*>(locked.pBits) + y * locked.Pitch;
        const std::uint32_t white = 0xFFFFFFFFu;
        std::memcpy(row + 4 * x, &white, 4);
    };
    clear();
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
    poke(locked, 5, 7);
    ASSERT_EQ(surface->UnlockRect(), D3D_OK);
    clear();
    expect_all(kBackground);
    ASSERT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
    clear();
    poke(locked, 600, 400); // after the Clear, while still locked
    ASSERT_EQ(surface->UnlockRect(), D3D_OK);
    clear();
    expect_all(kBackground);
    surface->Release();
}

// Many frames as the program draws them, the colour changing now and then: after each,
// exactly the frame's own line is lit.
TEST_F(ClearAfterDraws, ManyFramesShowOnlyTheirOwnLine)
{
    const D3DCOLOR colours[] = {kBackground, kBackground, 0xFF102030u, kBackground};
    for (int frame = 0; frame < 300; ++frame) {
        const D3DCOLOR background = colours[(frame / 7) % 4];
        clear(background);
        const double x = frame % 700;
        ASSERT_EQ(draw_line(at(x, 0), at(x + 99, 599)), D3D_OK);
        if (frame % 50 == 49) {
            EXPECT_EQ(lit(0xFF000000u | background).size(), 600u) << "frame " << frame;
        }
    }
}

// The depth stepped along a long line matches floor(z·65535 + 1/2) at every pixel away
// from a rounding boundary: a single pixel at the exact depth passes ZFUNC EQUAL there.
struct GradientCase {
    const char* name;
    bool y_major;
    bool reversed;
};

// The case by its name, in test names and failure lines.
void PrintTo(const GradientCase& c, std::ostream* os)
{
    *os << c.name;
}

class DepthAlongLines : public DeviceTest, public ::testing::WithParamInterface<GradientCase> {};

TEST_P(DepthAlongLines, EveryPixelHoldsTheRoundedDepth)
{
    const GradientCase c = GetParam();
    const int length = c.y_major ? 599 : 799;
    const float z0 = c.reversed ? 0.95f : 0.05f;
    const float z1 = c.reversed ? 0.05f : 0.95f;
    const auto point = [&](int i, float z) { return c.y_major ? at(300, i, z) : at(i, 300, z); };
    clear();
    ASSERT_EQ(draw_line(point(0, z0), point(length, z1)), D3D_OK);
    set(D3DRS_ZFUNC, D3DCMP_EQUAL);
    int checked = 0;
    for (int i = 0; i <= length; i += 7) {
        const double z = z0 + (static_cast<double>(i) / length) * (static_cast<double>(z1) - z0);
        const double scaled = z * 65535.0 + 0.5;
        const double fraction = scaled - std::floor(scaled);
        const auto exact = static_cast<float>(z);
        if (fraction < 0.02 || fraction > 0.98 || std::fabs(exact - z) * 65535.0 > 0.01) {
            continue; // too near a boundary for a float vertex to say which side
        }
        ASSERT_EQ(draw_line(point(i, exact), point(i, exact)), D3D_OK);
        const int x = c.y_major ? 300 : i;
        const int y = c.y_major ? i : 300;
        EXPECT_EQ(pixel(x, y), 0xFFFFFFFFu) << "pixel " << i;
        ++checked;
    }
    EXPECT_GT(checked, length / 14);
}

INSTANTIATE_TEST_SUITE_P(Lines, DepthAlongLines,
                         ::testing::Values(GradientCase{"XMajor", false, false},
                                           GradientCase{"XMajorBackwards", false, true},
                                           GradientCase{"YMajor", true, false},
                                           GradientCase{"YMajorBackwards", true, true}),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace d3d9_test
