// Frames drawn tile by tile, the tiles that did not change neither drawn nor sent, against
// a second device drawing the same frames that, before each, has its whole back buffer
// written through LockRect, so that it draws every tile whole and sends the whole client
// area every time. After every frame both back buffers and both windows must hold the same
// pixels, and the tiled device must have sent exactly the box, per tile, of the pixels that
// changed since the frame before. (The reference renderer's tests check both devices
// against code that shares nothing with them.)
#include "device_fixture.h"
#include "win32/sdl_bridge.h"

#include <SDL.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace d3d9_test {
namespace {

using Pixels = std::vector<std::uint32_t>;
using Draw = std::function<void(IDirect3DDevice9*)>;

// The program's device, with lighting off and lines as the vertex format, presenting
// immediately on a window of its own, 800 x 600.
struct Presenter : WindowedDevice {
    Presenter() : WindowedDevice(800, 600)
    {
        if (device() != nullptr) {
            device()->SetRenderState(D3DRS_LIGHTING, FALSE);
            device()->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        }
    }

    Pixels back_buffer() const { return read_back_buffer(device(), 800, 600); }

    // Nothing the device knows of its last frame holds any more: the next draws every tile
    // and sends everything.
    void forget_last_frame() const
    {
        IDirect3DSurface9* surface = nullptr;
        ASSERT_EQ(device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(surface->LockRect(&locked, nullptr, 0), D3D_OK);
        EXPECT_EQ(surface->UnlockRect(), D3D_OK);
        surface->Release();
    }
};

// What the window surface holds, pixels as 0xRRGGBB; width and height beside.
struct Shown {
    int width = 0;
    int height = 0;
    Pixels pixels;
    bool operator==(const Shown&) const = default;
};

Shown shown(SDL_Window* window)
{
    Shown s;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) {
        return s;
    }
    s.width = surface->w;
    s.height = surface->h;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = static_cast<const std::uint32_t*>(surface->pixels) +
                          static_cast<std::ptrdiff_t>(y) * surface->pitch / 4;
        for (int x = 0; x < surface->w; ++x) {
            s.pixels.push_back(row[x] & 0xFFFFFFu);
        }
    }
    return s;
}

// Vertices at screen positions, for identity transforms.
Vertex point(double x, double y, float z, D3DCOLOR colour)
{
    return {static_cast<float>(2.0 * x / 800.0 - 1.0), static_cast<float>(1.0 - 2.0 * y / 600.0), z,
            colour};
}

void draw_list(IDirect3DDevice9* device, const std::vector<Vertex>& vertices)
{
    if (vertices.empty()) {
        return;
    }
    const auto bytes = static_cast<UINT>(vertices.size() * sizeof(Vertex));
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(bytes, 0, D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_MANAGED,
                                         &buffer, nullptr),
              D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, vertices.data(), bytes);
    buffer->Unlock();
    device->SetStreamSource(0, buffer, 0, sizeof(Vertex));
    device->BeginScene();
    EXPECT_EQ(device->DrawPrimitive(D3DPT_LINELIST, 0, static_cast<UINT>(vertices.size() / 2)),
              D3D_OK);
    device->EndScene();
    device->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
}

void clear(IDirect3DDevice9* device, D3DCOLOR colour = 0xFF000000u, DWORD flags = 3)
{
    ASSERT_EQ(device->Clear(0, nullptr, flags, colour, 1.0f, 0), D3D_OK);
}

// Per tile of 64 x 64, the box around the pixels that differ between two frames; the sum
// of their areas is what the tiled device must send.
long long changed_boxes_area(const Pixels& before, const Pixels& after)
{
    long long area = 0;
    for (int ty = 0; ty < 600; ty += 64) {
        for (int tx = 0; tx < 800; tx += 64) {
            int left = 800, top = 600, right = -1, bottom = -1;
            for (int y = ty; y < std::min(600, ty + 64); ++y) {
                for (int x = tx; x < std::min(800, tx + 64); ++x) {
                    const std::size_t i = static_cast<std::size_t>(y) * 800 + x;
                    if (before[i] != after[i]) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            }
            area += right >= 0 ? static_cast<long long>(right - left + 1) * (bottom - top + 1) : 0;
        }
    }
    return area;
}

class AgainstFullFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(tiled_.device(), nullptr);
        ASSERT_NE(reference_.device(), nullptr);
    }

    // A pixel the frame must show, worked out by hand: the reference runs the same code, so
    // a fault both devices share would go unseen without these.
    struct Probe {
        int x, y;
        std::uint32_t colour;
    };

    // Draws the frame on both devices and presents it; then both must show the same, and
    // the tiled device must have sent just the changed boxes (everything, the first time).
    void frame(const Draw& draw, const std::string& what, const std::vector<Probe>& probes = {})
    {
        SCOPED_TRACE(what);
        draw(tiled_.device());
        ASSERT_EQ(tiled_.device()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        const long long sent = standin::d3d9::last_frame(tiled_.device()).pixels;
        reference_.forget_last_frame();
        draw(reference_.device());
        ASSERT_EQ(reference_.device()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        const Pixels expected = reference_.back_buffer();
        const Pixels drawn = tiled_.back_buffer();
        EXPECT_TRUE(drawn == expected) << "the back buffers differ";
        for (const Probe& p : probes) {
            EXPECT_EQ(drawn[static_cast<std::size_t>(p.y) * 800 + p.x], p.colour)
                << "pixel " << p.x << ", " << p.y;
        }
        const Shown window = shown(tiled_.sdl());
        EXPECT_TRUE(window == shown(reference_.sdl())) << "the windows show different pixels";
        if (!last_.empty() && window.width == 800 && window.height == 600 && same_window_) {
            EXPECT_EQ(sent, changed_boxes_area(last_, expected)) << "pixels sent";
        }
        last_ = expected;
        same_window_ = true;
    }

    // Something else happened to the windows: the next frame may send everything.
    void windows_changed() { same_window_ = false; }

    Presenter tiled_;
    Presenter reference_;
    Pixels last_;
    bool same_window_ = false;
};

// A grid of lines across many tiles, like the program's grass, at depth 0.5.
std::vector<Vertex> grid(D3DCOLOR colour = 0xFF00FF00u)
{
    std::vector<Vertex> v;
    for (int i = 0; i <= 10; ++i) {
        v.push_back(point(20 + 76 * i, 300, 0.5f, colour));
        v.push_back(point(i * 30, 599, 0.5f, colour));
        v.push_back(point(0, 300 + 29.9 * i, 0.5f, colour));
        v.push_back(point(799, 310 + 28.7 * i, 0.5f, colour));
    }
    return v;
}

TEST_F(AgainstFullFrames, OnePixelMovingAcrossTileEdgesAndCorners)
{
    const std::vector<std::pair<int, int>> places = {
        {63, 63},   {64, 63},   {64, 64},   {63, 64},   {63, 63},   {0, 0},     {1, 0},
        {0, 1},     {127, 0},   {128, 0},   {799, 599}, {798, 599}, {799, 575}, {799, 576},
        {767, 576}, {768, 575}, {400, 300}, {400, 300}, {447, 319}, {448, 320}};
    for (const auto& place : places) {
        const int x = place.first;
        const int y = place.second;
        frame(
            [&](IDirect3DDevice9* d) {
                clear(d);
                draw_list(d, grid());
                draw_list(d, {point(x, y, 0.1f, 0xFFFFFFFFu), point(x, y, 0.1f, 0xFFFFFFFFu)});
            },
            "the pixel at " + std::to_string(x) + ", " + std::to_string(y), {{x, y, 0xFFFFFFFFu}});
    }
}

TEST_F(AgainstFullFrames, ALineEndMovingByOnePixel)
{
    for (int step = 0; step < 12; ++step) {
        frame(
            [&](IDirect3DDevice9* d) {
                clear(d);
                draw_list(d, grid());
                draw_list(d, {point(10, 10, 0.3f, 0xFFFF0000u),
                              point(60 + step % 6, 120 + step / 6, 0.3f, 0xFFFF0000u)});
            },
            "step " + std::to_string(step), {{60 + step % 6, 120 + step / 6, 0xFFFF0000u}});
    }
}

TEST_F(AgainstFullFrames, AClearToAnotherColour)
{
    const D3DCOLOR colours[] = {0xFF000000u, 0xFF000000u, 0xFF102030u, 0xFF102030u, 0xFF000000u};
    for (const D3DCOLOR colour : colours) {
        frame(
            [&](IDirect3DDevice9* d) {
                clear(d, colour);
                draw_list(d, grid());
            },
            "colour " + std::to_string(colour));
    }
}

// Written through LockRect, shown by the next Present though nothing was drawn, and gone
// after the next frame's Clear.
TEST_F(AgainstFullFrames, PixelsWrittenThroughLockRectBetweenFrames)
{
    const Draw scene = [](IDirect3DDevice9* d) {
        clear(d);
        draw_list(d, grid());
    };
    frame(scene, "before");
    const auto poke = [](IDirect3DDevice9* d) {
        IDirect3DSurface9* surface = nullptr;
        ASSERT_EQ(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
        for (const auto& [x, y] : {std::pair{63, 63}, {64, 64}, {0, 599}, {799, 0}}) {
            const RECT one = {x, y, x + 1, y + 1};
            D3DLOCKED_RECT locked{};
            ASSERT_EQ(surface->LockRect(&locked, &one, 0), D3D_OK);
            *static_cast<std::uint32_t*>(locked.pBits) = 0xFFFF00FFu;
            surface->UnlockRect();
        }
        surface->Release();
    };
    frame(poke, "pixels written, nothing drawn");
    frame(scene, "after");
}

TEST_F(AgainstFullFrames, TheWindowResized)
{
    for (const auto& [w, h] : {std::pair{800, 600},
                               {1000, 500},
                               {1000, 500},
                               {517, 389},
                               {517, 389},
                               {1600, 1200},
                               {1600, 1200},
                               {800, 600}}) {
        SDL_SetWindowSize(tiled_.sdl(), w, h);
        SDL_SetWindowSize(reference_.sdl(), w, h);
        windows_changed();
        for (int step = 0; step < 2; ++step) {
            frame(
                [&](IDirect3DDevice9* d) {
                    clear(d);
                    draw_list(d, grid());
                    draw_list(d, {point(100 + step, 100, 0.2f, 0xFFFFFF00u),
                                  point(300, 180 + step, 0.2f, 0xFFFFFF00u)});
                },
                std::to_string(w) + "x" + std::to_string(h) + ", step " + std::to_string(step));
        }
    }
}

// The second frame clears only the colour: its far line is hidden where the first frame's
// near line left its depth, which the tiled device kept only in its tiles.
TEST_F(AgainstFullFrames, AFrameThatKeepsTheLastDepth)
{
    frame(
        [](IDirect3DDevice9* d) {
            clear(d);
            draw_list(d, grid());
            draw_list(d, {point(0, 100, 0.2f, 0xFFFF0000u), point(799, 140, 0.2f, 0xFFFF0000u)});
        },
        "near line");
    frame(
        [](IDirect3DDevice9* d) {
            clear(d, 0xFF000000u, D3DCLEAR_TARGET);
            draw_list(d, {point(400, 0, 0.8f, 0xFF0000FFu), point(420, 599, 0.8f, 0xFF0000FFu)});
        },
        "far line, depth kept");
    // (404, 120) lies on both lines: the near one's depth hides the far one there.
    const Pixels kept = tiled_.back_buffer();
    EXPECT_EQ(kept[120 * 800 + 404], 0xFF000000u);
    EXPECT_EQ(kept[300 * 800 + 410], 0xFF0000FFu);
    frame(
        [](IDirect3DDevice9* d) {
            clear(d);
            draw_list(d, grid());
        },
        "both cleared again");
}

// Calls whose inputs are those of last time but for one vertex one float step away, one
// render state, or one transform.
TEST_F(AgainstFullFrames, ACallThatChangedOnlyALittle)
{
    const D3DMATRIX identity = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
    const D3DMATRIX moved = {{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.0025f, 0, 0, 1}}};
    for (int step = 0; step < 8; ++step) {
        frame(
            [&](IDirect3DDevice9* d) {
                clear(d);
                d->SetTransform(D3DTS_WORLD, step == 5 ? &moved : &identity);
                d->SetRenderState(D3DRS_ZFUNC, step == 3 ? D3DCMP_GREATER : D3DCMP_LESSEQUAL);
                draw_list(d, grid());
                std::vector<Vertex> box = grid(0xFFFFFF00u);
                box.resize(4);
                if (step == 2) {
                    box[1].x = std::nextafter(box[1].x, 2.0f);
                }
                draw_list(d, box);
                d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
                d->SetTransform(D3DTS_WORLD, &identity);
            },
            "step " + std::to_string(step));
    }
}

TEST_F(AgainstFullFrames, RectangleClearsAtTileEdges)
{
    for (int step = 0; step < 6; ++step) {
        frame(
            [&](IDirect3DDevice9* d) {
                clear(d);
                draw_list(d, grid());
                const D3DRECT rects[] = {{60 + step, 60, 68 + step, 70},
                                         {127, 127 + step, 129, 200}};
                ASSERT_EQ(
                    d->Clear(2, rects, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF8080FFu, 0.0f, 0),
                    D3D_OK);
                draw_list(d, {point(0, 65, 0.4f, 0xFFFF0000u), point(200, 65, 0.4f, 0xFFFF0000u)});
            },
            "step " + std::to_string(step));
    }
}

// Frames of random lines and rectangle Clears, most of them kept from frame to frame, a
// few moved a little, now and then the colour changed or pixels written through LockRect.
TEST_F(AgainstFullFrames, RandomFrames)
{
    std::mt19937 random(20261219);
    std::uniform_real_distribution<double> x(-40.0, 840.0);
    std::uniform_real_distribution<double> y(-40.0, 640.0);
    std::uniform_real_distribution<float> z(0.0f, 1.0f);
    std::vector<Vertex> lines;
    for (int i = 0; i < 120; ++i) {
        const D3DCOLOR colour = 0xFF000000u | static_cast<D3DCOLOR>(random());
        lines.push_back(point(x(random), y(random), z(random), colour));
        lines.push_back(point(x(random), y(random), z(random), colour));
    }
    for (int f = 0; f < 40; ++f) {
        for (int moves = 0; moves < 3; ++moves) {
            Vertex& v = lines[random() % lines.size()];
            v.x += static_cast<float>(random() % 5) * 0.0025f - 0.005f;
            v.y += static_cast<float>(random() % 5) * 0.0033f - 0.0066f;
        }
        const D3DCOLOR background = f % 13 == 12 ? 0xFF202020u : 0xFF000000u;
        const D3DRECT rect = {static_cast<LONG>(random() % 800), static_cast<LONG>(random() % 600),
                              0, 0};
        const D3DRECT rects[] = {{rect.x1, rect.y1, rect.x1 + 30, rect.y1 + 20}};
        const bool with_rect = f % 4 == 1;
        frame(
            [&](IDirect3DDevice9* d) {
                clear(d, background);
                draw_list(d, lines);
                if (with_rect) {
                    d->Clear(1, rects, D3DCLEAR_TARGET, 0xFF00FFFFu, 1.0f, 0);
                }
            },
            "frame " + std::to_string(f));
    }
}

// Many lines over what the last frame left, with no Clear, drawn in one flush, must come
// out as drawn in flushes of a few hundred (a LockRect between the calls flushes them).
TEST_F(AgainstFullFrames, ManyLinesOverTheLastFrame)
{
    const Draw first = [](IDirect3DDevice9* d) {
        clear(d, 0xFF000040u);
        draw_list(d, grid());
    };
    frame(first, "first");
    std::mt19937 random(1220);
    std::uniform_real_distribution<double> x(-40.0, 840.0);
    std::uniform_real_distribution<double> y(-40.0, 640.0);
    std::uniform_real_distribution<float> z(0.0f, 1.0f);
    std::vector<Vertex> lines;
    for (int i = 0; i < 1500; ++i) {
        const D3DCOLOR colour = 0xFF000000u | static_cast<D3DCOLOR>(random());
        const double x0 = x(random);
        const double y0 = y(random);
        lines.push_back(point(x0, y0, z(random), colour));
        lines.push_back(point(x0 + x(random) / 8 - 50, y0 + y(random) / 8 - 40, z(random), colour));
    }
    draw_list(tiled_.device(), lines);
    ASSERT_EQ(tiled_.device()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    for (std::size_t from = 0; from < lines.size(); from += 600) {
        const std::size_t to = std::min(lines.size(), from + 600);
        draw_list(reference_.device(),
                  std::vector<Vertex>(lines.begin() + from, lines.begin() + to));
        reference_.back_buffer();
    }
    ASSERT_EQ(reference_.device()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_TRUE(tiled_.back_buffer() == reference_.back_buffer()) << "the back buffers differ";
    EXPECT_TRUE(shown(tiled_.sdl()) == shown(reference_.sdl())) << "the windows differ";
    windows_changed();
    frame(first, "the first again");
}

// An expose (the window system lost what the window showed) and another device presenting
// into the window: the next Present sends everything again.
TEST_F(AgainstFullFrames, AWindowThatLostWhatItShowed)
{
    const Draw scene = [](IDirect3DDevice9* d) {
        clear(d);
        draw_list(d, grid());
    };
    frame(scene, "first");
    SDL_Surface* surface = SDL_GetWindowSurface(tiled_.sdl());
    ASSERT_NE(surface, nullptr);
    std::memset(surface->pixels, 0x55, static_cast<std::size_t>(surface->pitch) * surface->h);
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    event.window.windowID = SDL_GetWindowID(tiled_.sdl());
    SDL_PushEvent(&event);
    windows_changed();
    frame(scene, "after an expose");
    Presenter other;
    ASSERT_NE(other.device(), nullptr);
    clear(other.device(), 0xFFFFFFFFu);
    ASSERT_EQ(other.device()->Present(nullptr, nullptr, tiled_.window(), nullptr), D3D_OK);
    windows_changed();
    frame(scene, "after another device presented there");
}

// One device presenting into two windows in turn: its damage is counted from the last
// picture it sent, which went to the other window, so each window must still end up
// showing the whole back buffer, the lines drawn while the other was shown included.
TEST(TwoWindows, OneDevicePresentingIntoEachInTurn)
{
    Presenter tiled;
    ASSERT_NE(tiled.device(), nullptr);
    TestWindow other(800, 600);
    const HWND windows[] = {tiled.window(), other.handle(), tiled.window(), other.handle(),
                            tiled.window()};
    std::vector<Vertex> lines;
    for (int frame = 0; frame < 5; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const double y = 10.5 + 90 * frame; // a new row of its own in every frame
        lines.push_back(point(0, y, 0.5f, 0xFF00FF00u));
        lines.push_back(point(800, y, 0.5f, 0xFF00FF00u));
        clear(tiled.device());
        draw_list(tiled.device(), lines);
        ASSERT_EQ(tiled.device()->Present(nullptr, nullptr, windows[frame], nullptr), D3D_OK);
        Pixels expected = tiled.back_buffer();
        for (std::uint32_t& pixel : expected) {
            pixel &= 0xFFFFFFu;
        }
        ASSERT_EQ(expected[10 * 800 + 400], 0x00FF00u) << "the first line is drawn";
        const Shown window = shown(standin::win32::sdl_window(windows[frame]));
        EXPECT_TRUE(window.pixels == expected) << "the window does not show the back buffer";
    }
}

} // namespace
} // namespace d3d9_test
