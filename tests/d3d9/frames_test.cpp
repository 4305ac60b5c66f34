// Frames drawn tile by tile, the tiles that did not change neither drawn nor sent, against
// a second device drawing the same frames with every memory of the frames before switched
// off (standin.h's set_memories): no call memory, no comparison with the last scene's
// commands, every tile drawn whole, the whole window sent. After every frame both back
// buffers and both windows must hold the same pixels, and the tiled device must have sent
// exactly the box, per cell of 64 x 64, of the pixels that changed since the frame before
// (per row of cells when more than 256 cells changed). A table of render states, each
// changed alone from one frame to the next, checks each frame against a device that draws
// that frame alone. (The reference renderer's tests check the device against code that
// shares nothing with it.)
#include "device_fixture.h"
#include "win32/sdl/bridge.h"

#include <SDL.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace d3d9_test {
namespace {

using Pixels = std::vector<std::uint32_t>;
using Draw = std::function<void(IDirect3DDevice9*)>;

// A back buffer's size, and its window's at first.
struct Size {
    int width = 800;
    int height = 600;
};

// The program's device, with lighting off and lines as the vertex format, presenting
// immediately on a window of its own of the back buffer's size; with all its memories of the
// frames before, or none.
struct Presenter : WindowedDevice {
    explicit Presenter(Size of = {}, bool remembering = true)
        : WindowedDevice(of.width, of.height, of.width, of.height), size(of)
    {
        if (device() != nullptr) {
            device()->SetRenderState(D3DRS_LIGHTING, FALSE);
            device()->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
            standin::d3d9::set_memories(device(), remembering ? standin::d3d9::kAllMemories : 0u);
        }
    }

    Pixels back_buffer() const { return read_back_buffer(device(), size.width, size.height); }

    Size size;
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

// Vertices at screen positions of a back buffer of the size, for identity transforms.
Vertex point(double x, double y, float z, D3DCOLOR colour, Size size = {})
{
    return {static_cast<float>(2.0 * x / size.width - 1.0),
            static_cast<float>(1.0 - 2.0 * y / size.height), z, colour};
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

// What the device must send for a frame, in pixels: per cell of 64 x 64, the box around the
// pixels that differ between the two frames; when more than 256 cells hold one (the most
// rectangles a Present sends), per row of cells the box around that row's boxes.
long long expected_sent(const Pixels& before, const Pixels& after, Size size)
{
    const int columns = (size.width + 63) / 64;
    const int rows = (size.height + 63) / 64;
    struct Box {
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1; // inclusive; none yet
        void add(int x0, int y0, int x1, int y1)
        {
            left = std::min(left, x0);
            top = std::min(top, y0);
            right = std::max(right, x1);
            bottom = std::max(bottom, y1);
        }
        long long area() const
        {
            return right >= 0 ? static_cast<long long>(right - left + 1) * (bottom - top + 1) : 0;
        }
    };
    std::vector<Box> cells(static_cast<std::size_t>(columns) * rows);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * size.width + x;
            if (before[i] != after[i]) {
                cells[static_cast<std::size_t>(y / 64 * columns + x / 64)].add(x, y, x, y);
            }
        }
    }
    long long per_cell = 0;
    long long per_row = 0;
    int changed = 0;
    for (int row = 0; row < rows; ++row) {
        Box around;
        for (int column = 0; column < columns; ++column) {
            const Box& cell = cells[static_cast<std::size_t>(row * columns + column)];
            if (cell.right >= 0) {
                ++changed;
                per_cell += cell.area();
                around.add(cell.left, cell.top, cell.right, cell.bottom);
            }
        }
        per_row += around.area();
    }
    return changed > 256 ? per_row : per_cell;
}

class AgainstFullFrames : public ::testing::Test {
protected:
    explicit AgainstFullFrames(Size size = {}) : tiled_(size), from_nothing_(size, false) {}

    void SetUp() override
    {
        ASSERT_NE(tiled_.device(), nullptr);
        ASSERT_NE(from_nothing_.device(), nullptr);
    }

    // A pixel the frame must show, worked out by hand: the other device runs the same
    // stages, so a fault both share would go unseen without these.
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
        draw(from_nothing_.device());
        ASSERT_EQ(from_nothing_.device()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        const Size size = tiled_.size;
        const Shown whole = shown(from_nothing_.sdl());
        EXPECT_EQ(standin::d3d9::last_frame(from_nothing_.device()).pixels,
                  static_cast<long long>(whole.width) * whole.height)
            << "the device without memories sends the whole window";
        const Pixels expected = from_nothing_.back_buffer();
        const Pixels drawn = tiled_.back_buffer();
        EXPECT_TRUE(drawn == expected) << "the back buffers differ";
        for (const Probe& p : probes) {
            EXPECT_EQ(drawn[static_cast<std::size_t>(p.y) * size.width + p.x], p.colour)
                << "pixel " << p.x << ", " << p.y;
        }
        const Shown window = shown(tiled_.sdl());
        EXPECT_TRUE(window == whole) << "the windows show different pixels";
        if (!last_.empty() && window.width == size.width && window.height == size.height &&
            same_window_) {
            EXPECT_EQ(sent, expected_sent(last_, expected, size)) << "pixels sent";
        }
        last_ = expected;
        same_window_ = true;
    }

    // Something else happened to the windows: the next frame may send everything.
    void windows_changed() { same_window_ = false; }

    Presenter tiled_;
    Presenter from_nothing_;
    Pixels last_;
    bool same_window_ = false;
};

// A grid of lines across many tiles, like the program's grass, at depth 0.5, drawn in
// proportion over a back buffer of the size.
std::vector<Vertex> grid(D3DCOLOR colour = 0xFF00FF00u, Size size = {})
{
    const double sx = size.width / 800.0;
    const double sy = size.height / 600.0;
    std::vector<Vertex> v;
    for (int i = 0; i <= 10; ++i) {
        v.push_back(point((20 + 76 * i) * sx, 300 * sy, 0.5f, colour, size));
        v.push_back(point(i * 30 * sx, 599 * sy, 0.5f, colour, size));
        v.push_back(point(0, (300 + 29.9 * i) * sy, 0.5f, colour, size));
        v.push_back(point(799 * sx, (310 + 28.7 * i) * sy, 0.5f, colour, size));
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
        SDL_SetWindowSize(from_nothing_.sdl(), w, h);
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
        draw_list(from_nothing_.device(),
                  std::vector<Vertex>(lines.begin() + from, lines.begin() + to));
        from_nothing_.back_buffer();
    }
    ASSERT_EQ(from_nothing_.device()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_TRUE(tiled_.back_buffer() == from_nothing_.back_buffer()) << "the back buffers differ";
    EXPECT_TRUE(shown(tiled_.sdl()) == shown(from_nothing_.sdl())) << "the windows differ";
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

// A back buffer of 20 x 17 cells: a frame that changes more than 256 of them is sent as one
// box per row of cells.
class LargeFrames : public AgainstFullFrames {
protected:
    static constexpr Size kLarge = {1280, 1088};
    LargeFrames() : AgainstFullFrames(kLarge) {}
};

TEST_F(LargeFrames, ChangesInMoreAndFewerThan256Cells)
{
    struct Step {
        D3DCOLOR background; // every cell changes with it
        D3DCOLOR lines;      // the cells of the grid change with it
        double end_x;        // one line's end, a change in one or two cells
    };
    const Step steps[] = {{0xFF000000u, 0xFF00FF00u, 600},  {0xFF000000u, 0xFF00FF00u, 600},
                          {0xFF203040u, 0xFF00FF00u, 600},  {0xFF203040u, 0xFF00FF00u, 601},
                          {0xFF203040u, 0xFFFF0000u, 601},  {0xFF000000u, 0xFF00FF00u, 600},
                          {0xFF000000u, 0xFF00FF00u, 1200}, {0xFF000000u, 0xFF00FF00u, 1200}};
    int index = 0;
    for (const Step& step : steps) {
        frame(
            [&](IDirect3DDevice9* d) {
                clear(d, step.background);
                draw_list(d, grid(step.lines, kLarge));
                draw_list(d, {point(30, 1000, 0.2f, 0xFFFFFFFFu, kLarge),
                              point(step.end_x, 40, 0.2f, 0xFFFFFFFFu, kLarge)});
            },
            "step " + std::to_string(index++));
    }
}

// Each render state the device honours, changed alone from one frame to the next (v1, v2,
// v1), on a device that keeps its memories; each frame must come out as on a new device that
// draws that frame alone, and v2 must draw another picture than v1, or the row tests nothing.
struct StateCase {
    const char* name;
    D3DRENDERSTATETYPE state;
    DWORD first;
    DWORD second;
};

void PrintTo(const StateCase& c, std::ostream* os)
{
    *os << c.name;
}

const StateCase kStateCases[] = {
    {"LastPixelOff", D3DRS_LASTPIXEL, TRUE, FALSE},
    {"ShadeModeFlat", D3DRS_SHADEMODE, D3DSHADE_GOURAUD, D3DSHADE_FLAT},
    {"ZEnableOff", D3DRS_ZENABLE, D3DZB_TRUE, D3DZB_FALSE},
    {"ZWriteEnableOff", D3DRS_ZWRITEENABLE, TRUE, FALSE},
    {"ZFuncLess", D3DRS_ZFUNC, D3DCMP_LESSEQUAL, D3DCMP_LESS},
    {"ZFuncEqual", D3DRS_ZFUNC, D3DCMP_LESSEQUAL, D3DCMP_EQUAL},
    {"ZFuncNotEqual", D3DRS_ZFUNC, D3DCMP_LESSEQUAL, D3DCMP_NOTEQUAL},
    {"ZFuncGreaterEqual", D3DRS_ZFUNC, D3DCMP_LESSEQUAL, D3DCMP_GREATEREQUAL},
    {"ZFuncAlways", D3DRS_ZFUNC, D3DCMP_LESSEQUAL, D3DCMP_ALWAYS},
    {"ZFuncNever", D3DRS_ZFUNC, D3DCMP_LESSEQUAL, D3DCMP_NEVER},
    {"LightingOn", D3DRS_LIGHTING, FALSE, TRUE},
};

// Three calls: a near line shaded from red to blue ending on a pixel centre, a far line
// drawn after it across it, and a near white line at the same depth across the first.
void state_frame(IDirect3DDevice9* d, D3DRENDERSTATETYPE state, DWORD value)
{
    clear(d);
    d->SetRenderState(state, value);
    draw_list(d, {point(100, 100, 0.2f, 0xFFFF0000u), point(300, 200, 0.2f, 0xFF0000FFu)});
    draw_list(d, {point(200, 50, 0.8f, 0xFF00FF00u), point(220, 300, 0.8f, 0xFF00FF00u)});
    draw_list(d, {point(100, 200, 0.2f, 0xFFFFFFFFu), point(300, 100, 0.2f, 0xFFFFFFFFu)});
}

class StateChangedAlone : public ::testing::TestWithParam<StateCase> {};

TEST_P(StateChangedAlone, EachFrameAsDrawnAlone)
{
    const StateCase& c = GetParam();
    Presenter tested;
    ASSERT_NE(tested.device(), nullptr);
    std::vector<Pixels> pictures;
    for (const DWORD value : {c.first, c.second, c.first}) {
        SCOPED_TRACE("value " + std::to_string(value) + ", frame " +
                     std::to_string(pictures.size()));
        state_frame(tested.device(), c.state, value);
        ASSERT_EQ(tested.device()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        Presenter alone;
        ASSERT_NE(alone.device(), nullptr);
        state_frame(alone.device(), c.state, value);
        ASSERT_EQ(alone.device()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        pictures.push_back(alone.back_buffer());
        EXPECT_TRUE(tested.back_buffer() == pictures.back()) << "the back buffers differ";
        EXPECT_TRUE(shown(tested.sdl()) == shown(alone.sdl())) << "the windows differ";
    }
    EXPECT_TRUE(pictures[0] != pictures[1]) << "the state changes nothing: the row tests nothing";
}

INSTANTIATE_TEST_SUITE_P(RenderStates, StateChangedAlone, ::testing::ValuesIn(kStateCases),
                         [](const ::testing::TestParamInfo<StateCase>& c) {
                             return std::string(c.param.name);
                         });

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
