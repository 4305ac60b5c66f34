// Present shows the back buffer stretched over the window's SDL surface (read back here
// with SDL), and stretch() filters bilinearly: destination x samples the source at
// u = (x + 0.5)·sw/dw - 0.5, clamped to [0, sw - 1] and rounded to 1/256, mixing the two
// source pixels around it, rows first, each byte rounded.
#include "d3d9/stages/stretch.h"
#include "device_fixture.h"
#include "win32/sdl/bridge.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace d3d9_test {
namespace {

struct StretchCase {
    int destination;
    std::vector<std::uint32_t> source; // grey levels
    std::vector<std::uint32_t> expected;
};

// Worked out by hand from the rule. Up by two: u = 0, 0.25, 0.75, 1 (clamped at both
// ends). Down by two: u = 0.5, 2.5, the mean of each pair. Three to two: u = 0.25, 1.75.
// 800 to 3: u = 132 + 213/256, 399 + 128/256, 666 + 43/256 (levels i mod 256).
const StretchCase kStretchCases[] = {
    {4, {0, 200}, {0, 50, 150, 200}}, {2, {0, 100, 200, 40}, {50, 120}},
    {2, {0, 128, 255}, {32, 223}},    {4, {9, 80, 7, 255}, {9, 80, 7, 255}},
    {3, {77}, {77, 77, 77}},          {3, {}, {133, 144, 154}},
};

std::vector<std::uint32_t> greys(const std::vector<std::uint32_t>& levels)
{
    std::vector<std::uint32_t> out;
    for (const std::uint32_t v : levels) {
        out.push_back(0xFF000000u | v * 0x010101u);
    }
    return out;
}

// A padded destination pitch shows that nothing is written past a row's width; the same
// along a column, where the pitch skips a column.
TEST(Stretch, FiltersAsTheDocumentedRuleSays)
{
    for (const StretchCase& c : kStretchCases) {
        std::vector<std::uint32_t> levels = c.source;
        for (std::uint32_t i = 0; c.source.empty() && i < 800; ++i) {
            levels.push_back(i % 256);
        }
        std::vector<std::uint32_t> row = greys(levels);
        const int s = static_cast<int>(row.size());
        const int d = c.destination;
        std::vector<std::uint32_t> out(static_cast<std::size_t>(d) + 1, 0xDEADBEEFu);
        standin::d3d9::stretch({row.data(), s, 1, s * 4}, {out.data(), d, 1, (d + 1) * 4});
        std::vector<std::uint32_t> expected = greys(c.expected);
        expected.push_back(0xDEADBEEFu);
        EXPECT_EQ(out, expected) << s << " -> " << d << " across";
        std::vector<std::uint32_t> column(static_cast<std::size_t>(d) * 2, 0xDEADBEEFu);
        standin::d3d9::stretch({row.data(), 1, s, 4}, {column.data(), 1, d, 8});
        for (int y = 0; y < d; ++y) {
            EXPECT_EQ(column[static_cast<std::size_t>(y) * 2],
                      expected[static_cast<std::size_t>(y)])
                << s << " -> " << d << " down, row " << y;
            EXPECT_EQ(column[static_cast<std::size_t>(y) * 2 + 1], 0xDEADBEEFu);
        }
    }
}

// Each byte is filtered on its own, the unused top one too: one pixel at a corner of a
// black 2 x 2 spread over 4 x 4, where the taps are 0, (0, 64), (0, 192) and 1 both ways.
TEST(Stretch, FiltersEachByteOnItsOwn)
{
    std::uint32_t source[4] = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0x80FF40C0u};
    std::uint32_t out[16] = {};
    standin::d3d9::stretch({source, 2, 2, 8}, {out, 4, 4, 16});
    EXPECT_EQ(out[15], 0x80FF40C0u);
    EXPECT_EQ(out[12 + 1], 0xDF401030u); // A: (0xFF·192 + 0x80·64 + 128) / 256 = 0xDF, ...
    EXPECT_EQ(out[12 + 2], 0xA0BF3090u);
    EXPECT_EQ(out[8 + 3], 0xA0BF3090u);
    EXPECT_EQ(out[8 + 2], 0xB88F246Cu); // row 3's 0xA0BF3090 mixed again with the weight 192
    EXPECT_EQ(out[0], 0xFF000000u);
}

// Stretched from 2 to 512, every position falls on half a step: column 255 samples at
// 256·u = 127.5, column 256 at 128.5, which round up to 128 and 129, the weights of the
// second pixel: (0xFF·128 + 128) / 256 = 0x80, (0xFF·127 + 128) / 256 = 0x7F.
TEST(Stretch, RoundsTheSamplingPositionHalvesUp)
{
    std::uint32_t source[2] = {0xFFFFFFFFu, 0xFF000000u};
    std::vector<std::uint32_t> out(512);
    standin::d3d9::stretch({source, 2, 1, 8}, {out.data(), 512, 1, 512 * 4});
    EXPECT_EQ(out[255], 0xFF808080u);
    EXPECT_EQ(out[256], 0xFF7F7F7Fu);
}

// Whether destination index d reads a source index in [lo, hi), n source pixels stretched
// over m, by the rule worked out apart: U = floor(256·u + 1/2) clamped to [0, 256·(n - 1)]
// with u = ((2d + 1)·n - m) / (2·m); the pixel reads U / 256, and the next one when U is
// not a whole pixel.
bool reads(int d, int n, int m, int lo, int hi)
{
    const long long numerator = 512LL * ((2LL * d + 1) * n - m) + 2LL * m;
    const long long denominator = 4LL * m;
    long long u =
        numerator >= 0 ? numerator / denominator : -((-numerator + denominator - 1) / denominator);
    u = std::clamp<long long>(u, 0, 256LL * (n - 1));
    const long long first = u / 256;
    const long long last = u % 256 != 0 ? first + 1 : first;
    return last >= lo && first < hi;
}

std::vector<std::uint32_t> random_pixels(std::mt19937& random, std::size_t n)
{
    std::vector<std::uint32_t> out(n);
    for (std::uint32_t& p : out) {
        p = static_cast<std::uint32_t>(random());
    }
    return out;
}

struct StretchSizes {
    int sw, sh, dw, dh;
};

// A box of the source stretched alone rewrites exactly the destination pixels whose
// filter reads the box, each as the whole stretch does, and those are all that a change
// of the box's pixels can change: sizes up and down (a little, as into a window manager's
// frame, and a lot), the same size, boxes at the edges, of one pixel, and thinner than a
// destination pixel; padded pitches on both sides.
TEST(Stretch, ABoxRewritesJustThePixelsThatReadIt)
{
    std::mt19937 random(1219);
    const StretchSizes sizes[] = {
        {800, 600, 1600, 1200}, {800, 600, 517, 389}, {800, 600, 798, 575}, {800, 600, 809, 613},
        {64, 64, 70, 60},       {800, 600, 3, 2},     {64, 64, 64, 64},     {37, 23, 101, 7},
        {1, 1, 5, 3},           {333, 203, 800, 600}};
    for (const StretchSizes& z : sizes) {
        const int source_pitch = z.sw + 3;
        const int pitch = z.dw + 5;
        std::vector<std::uint32_t> source =
            random_pixels(random, static_cast<std::size_t>(source_pitch) * z.sh);
        const standin::d3d9::PixelRect from{source.data(), z.sw, z.sh, source_pitch * 4};
        std::vector<std::uint32_t> whole(static_cast<std::size_t>(pitch) * z.dh, 0xDEADBEEFu);
        standin::d3d9::stretch(from, {whole.data(), z.dw, z.dh, pitch * 4});
        for (int i = 0; i < 10; ++i) {
            const int left = static_cast<int>(random() % z.sw);
            const int top = static_cast<int>(random() % z.sh);
            const bool one = i % 4 == 0;
            const int right =
                one ? left + 1 : left + 1 + static_cast<int>(random() % (z.sw - left));
            const int bottom = one ? top + 1 : top + 1 + static_cast<int>(random() % (z.sh - top));
            SCOPED_TRACE(testing::Message()
                         << z.sw << "x" << z.sh << " -> " << z.dw << "x" << z.dh << ", box " << left
                         << "," << top << " to " << right << "," << bottom);
            const standin::d3d9::PixelBox box{left, top, right, bottom};
            std::vector<std::uint32_t> part(whole.size(), 0xDEADBEEFu);
            standin::d3d9::stretch_box(from, {part.data(), z.dw, z.dh, pitch * 4}, box);
            // The box's pixels changed, and the whole stretched again.
            std::vector<std::uint32_t> changed = source;
            for (int y = top; y < bottom; ++y) {
                for (int x = left; x < right; ++x) {
                    changed[static_cast<std::size_t>(y) * source_pitch + x] =
                        static_cast<std::uint32_t>(random());
                }
            }
            std::vector<std::uint32_t> after(whole.size(), 0xDEADBEEFu);
            standin::d3d9::stretch({changed.data(), z.sw, z.sh, source_pitch * 4},
                                   {after.data(), z.dw, z.dh, pitch * 4});
            long wrong = 0;
            long outside_changes = 0;
            for (int y = 0; y < z.dh; ++y) {
                for (int x = 0; x < pitch; ++x) {
                    const std::size_t at = static_cast<std::size_t>(y) * pitch + x;
                    const bool inside = x < z.dw && reads(x, z.sw, z.dw, left, right) &&
                                        reads(y, z.sh, z.dh, top, bottom);
                    wrong += part[at] != (inside ? whole[at] : 0xDEADBEEFu) ? 1 : 0;
                    outside_changes += !inside && after[at] != whole[at] ? 1 : 0;
                }
            }
            EXPECT_EQ(wrong, 0) << "pixels not as the whole stretch, or touched outside";
            EXPECT_EQ(outside_changes, 0) << "pixels that read the box outside stretched_box";
        }
    }
}

TEST(Stretch, IgnoresEmptyRectangles)
{
    std::uint32_t pixel = 7;
    std::uint32_t out = 9;
    standin::d3d9::stretch({&pixel, 0, 1, 4}, {&out, 1, 1, 4});
    standin::d3d9::stretch({&pixel, 1, 1, 4}, {nullptr, 1, 1, 4});
    EXPECT_EQ(out, 9u);
}

std::uint32_t surface_pixel(SDL_Surface* surface, int x, int y)
{
    const auto* row = static_cast<const unsigned char*>(surface->pixels) + y * surface->pitch;
    Uint32 raw = 0;
    std::memcpy(&raw, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    SDL_GetRGB(raw, surface->format, &r, &g, &b);
    return (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}

// What a window shows: its window surface read whole, pixels as 0xRRGGBB; no pixels when
// the surface cannot be had or locked.
struct Shown {
    int width = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x];
    }
};

Shown window_shown(SDL_Window* sdl)
{
    Shown shown;
    SDL_Surface* surface = SDL_GetWindowSurface(sdl);
    if (surface == nullptr || SDL_LockSurface(surface) != 0) {
        return shown;
    }
    shown.width = surface->w;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            shown.pixels.push_back(surface_pixel(surface, x, y));
        }
    }
    SDL_UnlockSurface(surface);
    return shown;
}

class Presenting : public DeviceTest {};

// The back buffer is red with a blue block over columns 0..400 and rows 0..300, the
// rectangle being one pixel wider and taller than half. Shown on a window half the size
// in each direction, destination x mixes source columns 2x and 2x + 1 half and half
// (u = 2x + 0.5), and y likewise: so the blue ends at x = 199, y = 149 (sources 398, 399
// and 298, 299); x = 200 mixes column 400, blue, with 401, red: (0xFF·128 + 128) / 256
// = 0x80 of each; and (200, 150) mixes that with red: 0xC0 of red, 0x40 of blue.
TEST_F(Presenting, StretchesTheBackBufferOverTheWindow)
{
    TestWindow half(400, 300);
    SDL_Window* sdl = standin::win32::sdl_window(half.handle());
    ASSERT_NE(sdl, nullptr);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(sdl, &width, &height);
    ASSERT_EQ(width, 400);
    ASSERT_EQ(height, 300);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0), D3D_OK);
    const D3DRECT block{0, 0, 401, 301};
    ASSERT_EQ(device_->Clear(1, &block, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device_->Present(nullptr, nullptr, half.handle(), nullptr), D3D_OK);
    const Shown shown = window_shown(sdl);
    ASSERT_EQ(shown.pixels.size(), 400u * 300u);
    EXPECT_EQ(shown.at(0, 0), 0x0000FFu);
    EXPECT_EQ(shown.at(199, 149), 0x0000FFu);
    EXPECT_EQ(shown.at(200, 149), 0x800080u);
    EXPECT_EQ(shown.at(199, 150), 0x800080u);
    EXPECT_EQ(shown.at(200, 150), 0xC00040u);
    EXPECT_EQ(shown.at(201, 151), 0xFF0000u);
    EXPECT_EQ(shown.at(399, 299), 0xFF0000u);
}

TEST_F(Presenting, ShowsTheDeviceWindowByDefault)
{
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const Shown shown = window_shown(standin::win32::sdl_window(window_.handle()));
    ASSERT_EQ(shown.pixels.size(), std::size_t{kWidth} * kHeight);
    EXPECT_EQ(shown.at(kWidth / 2, kHeight / 2), 0x00FF00u);
}

// A whole Clear of the colour costs nothing until Present, which shows every pixel not
// drawn since as the Clear's colour. Over many frames (more than the tags a Clear hands
// out before it fills again), with the colour changing and some frames drawing nothing,
// the window shows exactly the frame's own line over the frame's own colour.
TEST_F(Presenting, EveryFrameShowsItsOwnLineOverItsOwnClear)
{
    SDL_Window* sdl = standin::win32::sdl_window(window_.handle());
    ASSERT_NE(sdl, nullptr);
    const D3DCOLOR colours[] = {0xFF000000u, 0xFF102030u, 0xFF000000u, 0xFFFFFFFFu};
    for (int frame = 0; frame < 600; ++frame) {
        const D3DCOLOR background = colours[(frame / 5) % 4];
        clear(background);
        const bool draws = frame % 3 != 0;
        const D3DCOLOR line = 0xFF00FF00u;
        if (draws) {
            const double x = frame % 700;
            ASSERT_EQ(draw_line(at(x, 0, 0.5f, line), at(x + 99, 599, 0.5f, line)), D3D_OK);
        }
        ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        if (frame % 50 != 49 && frame != 300) {
            continue;
        }
        const Shown shown = window_shown(sdl);
        ASSERT_FALSE(shown.pixels.empty());
        std::size_t green = 0;
        std::size_t other = 0;
        for (const std::uint32_t pixel : shown.pixels) {
            green += pixel == 0x00FF00u ? 1 : 0;
            other += pixel != 0x00FF00u && pixel != (background & 0xFFFFFFu) ? 1 : 0;
        }
        EXPECT_EQ(green, draws ? 600u : 0u) << "frame " << frame;
        EXPECT_EQ(other, 0u) << "frame " << frame;
    }
}

// What LockRect hands out is what Present would show, and what is written through it is
// shown until the next Clear.
TEST_F(Presenting, LockedPixelsAreWhatIsShown)
{
    SDL_Window* sdl = standin::win32::sdl_window(window_.handle());
    ASSERT_NE(sdl, nullptr);
    clear(0xFF0000FFu);
    ASSERT_EQ(draw_line(at(0, 10, 0.5f, 0xFFFF0000u), at(99, 10, 0.5f, 0xFFFF0000u)), D3D_OK);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(back->LockRect(&locked, nullptr, 0), D3D_OK);
    auto* row = static_cast<std::uint32_t*>(locked.pBits);
    EXPECT_EQ(row[5 * 800 + 5], 0xFF0000FFu);
    EXPECT_EQ(row[10 * 800 + 50], 0xFFFF0000u);
    row[20 * 800 + 30] = 0xFF00FF00u;
    ASSERT_EQ(back->UnlockRect(), D3D_OK);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const Shown shown = window_shown(sdl);
    ASSERT_FALSE(shown.pixels.empty());
    EXPECT_EQ(shown.at(30, 20), 0x00FF00u);
    EXPECT_EQ(shown.at(50, 10), 0xFF0000u);
    EXPECT_EQ(shown.at(5, 5), 0x0000FFu);
    clear(0xFF0000FFu);
    EXPECT_EQ(pixel(30, 20), 0xFF0000FFu);
    back->Release();
}

TEST_F(Presenting, RefusesWhenTheWindowIsGone)
{
    window_.destroy();
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
}

// The back buffer of a scene still open is not shown: the scene has to end first.
TEST_F(Presenting, RefusesInsideAScene)
{
    SDL_Window* sdl = standin::win32::sdl_window(window_.handle());
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device_->BeginScene(), D3D_OK);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    const Shown before = window_shown(sdl);
    EXPECT_TRUE(before.pixels.empty() || before.at(kWidth / 2, kHeight / 2) != 0x00FF00u)
        << "the open scene reached the window";
    ASSERT_EQ(device_->EndScene(), D3D_OK);
    ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const Shown after = window_shown(sdl);
    ASSERT_EQ(after.pixels.size(), std::size_t{kWidth} * kHeight);
    EXPECT_EQ(after.at(kWidth / 2, kHeight / 2), 0x00FF00u);
}

} // namespace
} // namespace d3d9_test
