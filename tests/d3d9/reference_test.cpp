// The software device against the reference (reference/), which shares none of its code:
// each script of the table draws its frames on both, five in a row, and after every
// Present every pixel of the back buffer (through GetBackBuffer and LockRect) and of the
// window (its SDL surface) must be one that the rules allow. The device keeps tiles and
// repeats draw calls from one frame to the next, so the frames that follow one like them
// are where its memory acts; each script changes one kind of input from the second frame
// to the third (reference_frames.h).
#include "device_fixture.h"
#include "reference_frames.h"
#include "win32/sdl/bridge.h"

#include <SDL.h>

#include <cstring>
#include <ostream>
#include <string>

namespace d3d9_test {

namespace {

const Script kScripts[] = {
    {"line_colour", 800, 600, 800, 600, Change::line_colour},
    {"depth_func", 800, 600, 800, 600, Change::depth_func},
    {"depth_enable", 800, 600, 798, 575, Change::depth_enable},
    {"depth_write", 800, 600, 800, 600, Change::depth_write},
    {"last_pixel", 800, 600, 800, 600, Change::last_pixel},
    {"shade_mode", 800, 600, 800, 600, Change::shade_mode},
    {"lighting", 800, 600, 800, 600, Change::lighting},
    {"vertex_ulp", 800, 600, 800, 600, Change::vertex_ulp},
    {"transform", 800, 600, 1000, 500, Change::transform},
    {"clear_colour", 800, 600, 800, 600, Change::clear_colour},
    {"clear_colour_340_tiles", 1280, 1088, 1280, 1088, Change::clear_colour},
    {"rect_clears", 800, 600, 800, 600, Change::rect_clears},
    {"rect_clears_small_buffer", 333, 203, 800, 600, Change::rect_clears},
    {"lock_writes", 800, 600, 809, 613, Change::lock_writes},
    {"window_size", 800, 600, 800, 600, Change::window_size},
    {"full_record", 800, 600, 800, 600, Change::full_record},
};

constexpr int kOtherWindow[2] = {1000, 500}; // the second size of Change::window_size

// The device under test with its window.

void draw(IDirect3DDevice9* device, const DrawCall& d)
{
    const auto bytes = static_cast<UINT>(d.vertices.size() * sizeof(reference::Vertex));
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(bytes, 0, D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_MANAGED,
                                         &buffer, nullptr),
              D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, d.vertices.data(), bytes);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE), D3D_OK);
    EXPECT_EQ(device->SetStreamSource(0, buffer, 0, sizeof(reference::Vertex)), D3D_OK);
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_EQ(device->DrawPrimitive(d.type, 0, d.count), D3D_OK);
    EXPECT_EQ(device->EndScene(), D3D_OK);
    EXPECT_EQ(device->SetStreamSource(0, nullptr, 0, 0), D3D_OK);
    buffer->Release();
}

void write(IDirect3DDevice9* device, const WriteCall& w)
{
    IDirect3DSurface9* surface = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(surface->LockRect(&locked, &w.area, 0), D3D_OK);
    const LONG width = w.area.right - w.area.left;
    for (std::size_t i = 0; i < w.pixels.size(); ++i) {
        auto* row = static_cast<unsigned char*>(locked.pBits) +
                    static_cast<std::ptrdiff_t>(i / width) * locked.Pitch;
        std::memcpy(row + (i % width) * 4, &w.pixels[i], 4);
    }
    EXPECT_EQ(surface->UnlockRect(), D3D_OK);
    surface->Release();
}

void play(IDirect3DDevice9* device, const Frame& frame)
{
    for (const Call& call : frame) {
        if (const auto* c = std::get_if<ClearCall>(&call)) {
            const auto count = static_cast<DWORD>(c->rects.size());
            EXPECT_EQ(device->Clear(count, count > 0 ? c->rects.data() : nullptr, c->flags,
                                    c->colour, c->z, 0),
                      D3D_OK);
        } else if (const auto* st = std::get_if<StateCall>(&call)) {
            EXPECT_EQ(device->SetRenderState(st->state, st->value), D3D_OK);
        } else if (const auto* t = std::get_if<TransformCall>(&call)) {
            EXPECT_EQ(device->SetTransform(t->state, &t->matrix), D3D_OK);
        } else if (const auto* d = std::get_if<DrawCall>(&call)) {
            draw(device, *d);
        } else if (const auto* w = std::get_if<WriteCall>(&call)) {
            write(device, *w);
        }
    }
}

// What the window shows, its 32-bit XRGB pixels (SDL's dummy driver's surfaces), with
// its size.
struct Shown {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

Shown shown(SDL_Window* window)
{
    Shown s;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    const Uint32 format = surface != nullptr ? surface->format->format : 0;
    if (format != SDL_PIXELFORMAT_XRGB8888 && format != SDL_PIXELFORMAT_ARGB8888) {
        return s; // none, which no comparison passes
    }
    s.width = surface->w;
    s.height = surface->h;
    s.pixels.resize(static_cast<std::size_t>(s.width) * s.height);
    for (int y = 0; y < surface->h; ++y) {
        std::memcpy(&s.pixels[static_cast<std::size_t>(y) * s.width],
                    static_cast<const unsigned char*>(surface->pixels) +
                        static_cast<std::ptrdiff_t>(y) * surface->pitch,
                    static_cast<std::size_t>(s.width) * 4);
    }
    return s;
}

// Every pixel against what the reference allows (the bytes of `mask`); the first few that
// it does not allow are named.
void expect_allowed(const std::vector<std::uint32_t>& actual,
                    const std::vector<reference::Expected>& expected, int width, std::uint32_t mask,
                    const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    const std::vector<std::size_t> wrong = reference::disallowed(expected, actual, mask);
    std::string first;
    for (std::size_t k = 0; k < wrong.size() && k < 4; ++k) {
        const std::size_t i = wrong[k];
        char line[160];
        std::snprintf(line, sizeof line, "\n  (%zu, %zu): 0x%08X, allowed 0x%08X..0x%08X",
                      i % static_cast<std::size_t>(width), i / static_cast<std::size_t>(width),
                      actual[i] & mask, expected[i].lo & mask, expected[i].hi & mask);
        first += line;
    }
    EXPECT_EQ(wrong.size(), 0u) << what << ": pixels the rules do not allow" << first;
}

class AgainstTheReference : public ::testing::TestWithParam<Script> {};

TEST_P(AgainstTheReference, EveryPixelOfFramesInARow)
{
    const Script& s = GetParam();
    WindowedDevice tested(s.window_width, s.window_height, s.width, s.height);
    ASSERT_NE(tested.device(), nullptr);
    reference::Device expected(s.width, s.height);
    const Scene scene = make_scene(s);
    std::vector<reference::Expected> last;
    for (int index = 0; index < kFrames; ++index) {
        SCOPED_TRACE("frame " + std::to_string(index));
        const bool other_window = s.change == Change::window_size && kVariant[index] == 1;
        SDL_SetWindowSize(tested.sdl(), other_window ? kOtherWindow[0] : s.window_width,
                          other_window ? kOtherWindow[1] : s.window_height);
        const Frame frame = make_frame(s, scene, index);
        play(tested.device(), frame);
        play(expected, frame);
        ASSERT_EQ(tested.device()->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        // The frames are chosen so that neither clipping's rounding nor a depth's decides
        // a pixel.
        ASSERT_EQ(expected.inexact_cuts(), 0) << "a frame cut a segment that clipping's "
                                                 "rounding moves: choose frames that cut exactly";
        ASSERT_EQ(expected.undecided_tests(), 0) << "a depth test that a depth's rounding "
                                                    "decides: choose other depths";
        // Where the colours' rounding is free, two levels are allowed: at a few pixels.
        EXPECT_LE(reference::loose(expected.pixels()), s.width * s.height / 1000);
        expect_allowed(read_back_buffer(tested.device(), s.width, s.height), expected.pixels(),
                       s.width, 0xFFFFFFFFu, "back buffer");
        const Shown window = shown(tested.sdl());
        expect_allowed(
            window.pixels,
            reference::presented(expected.pixels(), s.width, s.height, window.width, window.height),
            window.width, 0x00FFFFFFu, "window");
        if (index == 2 && s.change != Change::full_record && s.change != Change::window_size) {
            EXPECT_NE(expected.pixels(), last) << "the change shows nothing: it tests nothing";
        }
        last = expected.pixels();
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, AgainstTheReference, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<Script>& script) {
                             return std::string(script.param.name);
                         });

} // namespace
} // namespace d3d9_test
