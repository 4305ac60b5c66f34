// Present shows the back buffer stretched over the window's SDL surface (read back here
// with SDL), and stretch() picks source pixel floor((x + 0.5)·sw/dw) in each axis.
#include "d3d9/stretch.h"
#include "device_fixture.h"
#include "win32/sdl_bridge.h"

#include <SDL.h>

#include <cstring>
#include <numeric>
#include <random>
#include <vector>

namespace d3d9_test {
namespace {

struct StretchCase {
    int source;
    int destination;
    std::vector<int> picks; // the source index each destination index takes
};

// Worked out from floor((x + 0.5)·s/d).
const StretchCase kStretchCases[] = {
    {4, 2, {1, 3}},       {3, 2, {0, 2}},    {2, 5, {0, 0, 1, 1, 1}},
    {4, 4, {0, 1, 2, 3}}, {1, 3, {0, 0, 0}}, {800, 3, {133, 400, 666}},
};

// The source's pixel values are their indices; a padded destination pitch shows that
// nothing is written past a row's width.
TEST(Stretch, PicksTheDocumentedSourcePixels)
{
    for (const StretchCase& c : kStretchCases) {
        const int d = c.destination;
        std::vector<std::uint32_t> row(static_cast<std::size_t>(c.source));
        std::iota(row.begin(), row.end(), 0u);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(d) + 1, 0xDEADBEEFu);
        standin::d3d9::stretch({row.data(), c.source, 1, c.source * 4},
                               {out.data(), d, 1, (d + 1) * 4});
        std::vector<std::uint32_t> expected(c.picks.begin(), c.picks.end());
        expected.push_back(0xDEADBEEFu);
        EXPECT_EQ(out, expected) << c.source << " -> " << d << " across";
        // The same along a column.
        std::vector<std::uint32_t> column(static_cast<std::size_t>(d) * 2, 0xDEADBEEFu);
        standin::d3d9::stretch({row.data(), 1, c.source, 4}, {column.data(), 1, d, 8});
        for (int y = 0; y < d; ++y) {
            EXPECT_EQ(column[static_cast<std::size_t>(y) * 2],
                      static_cast<std::uint32_t>(c.picks[static_cast<std::size_t>(y)]));
            EXPECT_EQ(column[static_cast<std::size_t>(y) * 2 + 1], 0xDEADBEEFu);
        }
    }
}

// A box of the source stretched alone rewrites exactly the destination pixels that take
// their source pixel from the box, each as the whole stretch does: sizes up and down (a
// little, as into a window manager's frame, where rows are long runs of neighbouring
// source columns, and a lot), boxes at the edges, of one pixel, and thinner than a
// destination pixel.
TEST(Stretch, ABoxRewritesJustThePixelsThatSampleIt)
{
    std::mt19937 random(1219);
    const std::pair<int, int> sizes[][2] = {{{800, 600}, {1600, 1200}}, {{800, 600}, {517, 389}},
                                            {{800, 600}, {798, 575}},   {{800, 600}, {809, 613}},
                                            {{64, 64}, {70, 60}},       {{800, 600}, {3, 2}},
                                            {{64, 64}, {64, 64}},       {{37, 23}, {101, 7}}};
    for (const auto& [from, to] : sizes) {
        const auto [sw, sh] = from;
        const auto [dw, dh] = to;
        std::vector<std::uint32_t> source(static_cast<std::size_t>(sw) * sh);
        for (std::uint32_t& p : source) {
            p = static_cast<std::uint32_t>(random());
        }
        std::vector<std::uint32_t> whole(static_cast<std::size_t>(dw) * dh);
        standin::d3d9::stretch({source.data(), sw, sh, sw * 4}, {whole.data(), dw, dh, dw * 4});
        for (int i = 0; i < 12; ++i) {
            const int left = static_cast<int>(random() % sw);
            const int top = static_cast<int>(random() % sh);
            const int right =
                i % 4 == 0 ? left + 1 : left + 1 + static_cast<int>(random() % (sw - left));
            const int bottom =
                i % 4 == 0 ? top + 1 : top + 1 + static_cast<int>(random() % (sh - top));
            const standin::d3d9::PixelBox box{left, top, right, bottom};
            std::vector<std::uint32_t> part(whole.size(), 0xDEADBEEFu);
            standin::d3d9::stretch_box({source.data(), sw, sh, sw * 4},
                                       {part.data(), dw, dh, dw * 4}, box);
            for (int y = 0; y < dh; ++y) {
                for (int x = 0; x < dw; ++x) {
                    const int sx = static_cast<int>((2LL * x + 1) * sw / (2LL * dw));
                    const int sy = static_cast<int>((2LL * y + 1) * sh / (2LL * dh));
                    const bool inside = sx >= left && sx < right && sy >= top && sy < bottom;
                    const std::size_t at = static_cast<std::size_t>(y) * dw + x;
                    ASSERT_EQ(part[at], inside ? whole[at] : 0xDEADBEEFu)
                        << sw << "x" << sh << " -> " << dw << "x" << dh << ", box " << left << ","
                        << top << " to " << right << "," << bottom << ", pixel " << x << "," << y;
                }
            }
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
// in each direction, destination (x, y) takes source (2x + 1, 2y + 1): so the blue ends
// at x = 199, y = 149 (sources 399, 299), and x = 200 takes source 401, red.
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
    EXPECT_EQ(shown.at(200, 149), 0xFF0000u);
    EXPECT_EQ(shown.at(199, 150), 0xFF0000u);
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
