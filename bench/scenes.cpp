/*
 * Builds benchmark workloads whose pixel counts are known before anything is drawn. Lines start
 * from integer pixel endpoints and are turned into clip space, so their count follows from their
 * length. Boxes go the other way: random world matrices are projected here on the CPU, kept only
 * if all their vertices land well inside the view, and their edges counted from the projected
 * endpoints. box_vertices, box_pixels and draw_boxes share one 18-vertex layout, so a change to
 * one must be made in all three.
 */
#include "scenes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace bench {
namespace {

// Clip-space coordinates of a pixel centre, for identity transforms: the inverse of
// sx = (1 + x)·400, sy = (1 - y)·300.
Vertex at_pixel(int sx, int sy, D3DCOLOR colour)
{
    // Pixel (0, 0) becomes (-1, 1) and pixel (400, 300) becomes (0, 0); y flips because clip space
    // points up while screen rows count down.
    return {static_cast<float>(sx) / 400.0f - 1.0f, 1.0f - static_cast<float>(sy) / 300.0f, 0.5f,
            colour};
}

struct Screen {
    double x, y;
    bool inside;
};

// Where [p 1]·m lands on the 800 x 600 target; inside when it is in the view and depth range.
Screen project(const D3DXMATRIX& m, const Vertex& p)
{
    // The point is a row vector multiplied from the left, so matrices compose left to right:
    // world, then view, then projection.
    const double v[4] = {p.x, p.y, p.z, 1.0};
    double out[4] = {};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            out[c] += v[r] * m.m[r][c];
        }
    }
    const double w = out[3];
    // Comparing against w avoids dividing before w is known to be positive. The 0.98 leaves a
    // margin of 8 pixels at the left and right and 6 at the top and bottom, so accepted points
    // have x between 8 and 792.
    const bool inside = w > 0.0 && std::abs(out[0]) < 0.98 * w && std::abs(out[1]) < 0.98 * w &&
                        out[2] > 0.0 && out[2] < w;
    return {(1.0 + out[0] / w) * 400.0, (1.0 - out[1] / w) * 300.0, inside};
}

// Pixel centres c with lo <= c <= hi on the major axis, after snapping to 1/256 pixel
// as the rasterizer does.
std::int64_t segment_pixels(const Screen& a, const Screen& b)
{
    const auto snap = [](double v) { return std::round(v * 256.0) / 256.0; };
    const double dx = snap(b.x) - snap(a.x);
    const double dy = snap(b.y) - snap(a.y);
    const bool x_major = std::abs(dx) >= std::abs(dy);
    const double a0 = snap(x_major ? a.x : a.y);
    const double a1 = snap(x_major ? b.x : b.y);
    // Both ends count: 10.25 to 14.5 gives 14 - 11 + 1 = 4 pixels (11 to 14), while 10.25 to 10.75
    // holds no centre and gives 10 - 11 + 1 = 0.
    return static_cast<std::int64_t>(std::floor(std::max(a0, a1)) - std::ceil(std::min(a0, a1))) +
           1;
}

// The segments of the box's vertex list: strips 0..5 and 5..10, then pairs from 10.
std::int64_t box_pixels(const D3DXMATRIX& m, const std::vector<Vertex>& box, bool& inside)
{
    std::vector<Screen> s;
    for (const Vertex& v : box) {
        s.push_back(project(m, v));
        // This can only clear the flag, so the caller must pass it in as true.
        inside = inside && s.back().inside;
    }
    std::int64_t pixels = 0;
    // The strips and pairs make 14 segments for 12 edges: the edge between vertices 4 and 5 is
    // walked again by 9 to 10 and by 10 to 11, and each pass is counted because each is drawn.
    for (int i = 0; i < 5; ++i) {
        pixels += segment_pixels(s[i], s[i + 1]) + segment_pixels(s[i + 5], s[i + 6]);
    }
    for (int i = 10; i < 18; i += 2) {
        pixels += segment_pixels(s[i], s[i + 1]);
    }
    return pixels;
}

} // namespace

LineSet make_lines(int count, int length)
{
    // Seeding with the length gives each length its own repeatable set of lines.
    std::mt19937 random(12345u + static_cast<unsigned>(length));
    LineSet set;
    for (int i = 0; i < count; ++i) {
        // Lines as long as the target is wide only fit x-major.
        const bool x_major = (i % 2 == 0) || length > 599;
        // Needs a length of at most 799, or the range for a0 below would be empty. For y-major
        // lines the limit is 599, which leaves a room of 1 and so a0 = 0.
        const int major_room = (x_major ? 800 : 600) - length;
        const int minor_size = x_major ? 600 : 800;
        // Keeping the slope within the length stops the minor axis from becoming the longer one,
        // which would change the pixel count.
        const int minor_span = std::min(length, minor_size - 1);
        const int a0 = std::uniform_int_distribution<int>(0, major_room - 1)(random);
        const int slope = std::uniform_int_distribution<int>(-minor_span, minor_span)(random);
        // These bounds keep both b0 and b0 + slope on the target: with slope -200 and size 600, b0
        // runs from 200 to 599 and the other end from 0 to 399.
        const int lowest = std::max(0, -slope);
        const int highest = std::min(minor_size - 1, minor_size - 1 - slope);
        const int b0 = std::uniform_int_distribution<int>(lowest, highest)(random);
        const D3DCOLOR colour = 0xFF000000u | (random() & 0xFFFFFFu);
        const int x0 = x_major ? a0 : b0;
        const int y0 = x_major ? b0 : a0;
        const int x1 = x_major ? a0 + length : b0 + slope;
        const int y1 = x_major ? b0 + slope : a0 + length;
        set.vertices.push_back(at_pixel(x0, y0, colour));
        set.vertices.push_back(at_pixel(x1, y1, colour));
        set.pixels += length + 1;
    }
    return set;
}

std::vector<Vertex> box_vertices(D3DCOLOR c)
{
    const float h = 0.5f;
    return {
        {-h, -h, -h, c}, {+h, -h, -h, c}, {+h, -h, +h, c}, {-h, -h, +h, c}, {-h, -h, -h, c},
        {-h, +h, -h, c}, {+h, +h, -h, c}, {+h, +h, +h, c}, {-h, +h, +h, c}, {-h, +h, -h, c},
        {-h, -h, -h, c}, {-h, +h, -h, c}, {+h, -h, -h, c}, {+h, +h, -h, c}, {-h, -h, +h, c},
        {-h, +h, +h, c}, {+h, -h, +h, c}, {+h, +h, +h, c},
    };
}

BoxScene make_box_scene(int count)
{
    BoxScene scene;
    const D3DXVECTOR3 eye(3.0f, 3.0f, -20.0f);
    const D3DXVECTOR3 target(0.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtLH(&scene.view, &eye, &target, &up);
    D3DXMatrixPerspectiveFovLH(&scene.projection, D3DX_PI / 4.0f, 800.0f / 600.0f, 1.0f, 100.0f);
    const D3DXMATRIX camera = scene.view * scene.projection;
    const std::vector<Vertex> box = box_vertices(0);
    std::mt19937 random(static_cast<unsigned>(count));
    std::uniform_real_distribution<float> spread(-7.0f, 7.0f);
    std::uniform_real_distribution<float> turn(0.0f, 2.0f * D3DX_PI);
    // Counts accepted boxes, not attempts: a box with a vertex outside the margin is dropped along
    // with its pixels, and new random values are drawn.
    while (static_cast<int>(scene.worlds.size()) < count) {
        D3DXMATRIX spin_x, spin_y, place;
        D3DXMatrixRotationX(&spin_x, turn(random));
        D3DXMatrixRotationY(&spin_y, turn(random));
        D3DXMatrixTranslation(&place, spread(random), spread(random) * 0.75f, spread(random));
        // The spins come first so that the box turns about its own centre and is then moved;
        // placing it first would swing it around the origin.
        const D3DXMATRIX world = spin_x * spin_y * place;
        bool inside = true;
        const std::int64_t pixels = box_pixels(world * camera, box, inside);
        if (inside) {
            scene.worlds.push_back(world);
            scene.pixels += pixels;
        }
    }
    return scene;
}

// The caller must already have set the vertex format and bound the box's buffer to stream 0; only
// transforms are set here.
void draw_boxes(IDirect3DDevice9* d3d, const BoxScene& scene)
{
    d3d->SetTransform(D3DTS_VIEW, &scene.view);
    d3d->SetTransform(D3DTS_PROJECTION, &scene.projection);
    for (const D3DXMATRIX& world : scene.worlds) {
        d3d->SetTransform(D3DTS_WORLD, &world);
        d3d->DrawPrimitive(D3DPT_LINESTRIP, 0, 5);
        d3d->DrawPrimitive(D3DPT_LINESTRIP, 5, 5);
        d3d->DrawPrimitive(D3DPT_LINELIST, 10, 4);
    }
}

void Floor::fill()
{
    std::memset(colour.data(), 0, colour.size() * sizeof colour[0]);
    // Bytes of 0xFF make every 16-bit depth 0xFFFF, the farthest value.
    std::memset(depth.data(), 0xFF, depth.size() * sizeof depth[0]);
    // Nothing reads the buffers afterwards, so these barriers keep the compiler from dropping the
    // stores being timed.
    benchmark::DoNotOptimize(colour.data());
    benchmark::DoNotOptimize(depth.data());
    benchmark::ClobberMemory();
}

} // namespace bench
