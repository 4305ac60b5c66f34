#include "reference_frames.h"

#include <cmath>
#include <random>

namespace d3d9_test {
namespace {

using reference::Vertex;

constexpr DWORD kTargetAndDepth = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER;
// The depths of lines of one depth lie off the D16 rounding boundaries (0.5 and 0.3, say,
// fall on them: 0.5·65535 + 1/2 is whole), where the reference allows either neighbour.
constexpr float kGridDepth = 0.51f;

D3DMATRIX identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// A turn about the z axis: rows (c, s, 0, 0) (-s, c, 0, 0) (0, 0, 1, 0) (0, 0, 0, 1).
D3DMATRIX turn(float angle)
{
    D3DMATRIX m = identity();
    m._11 = m._22 = std::cos(angle);
    m._12 = std::sin(angle);
    m._21 = -m._12;
    return m;
}

// PerspectiveFovLH with a field of view of 90 degrees, zn 1 and zf 20.
D3DMATRIX perspective(float aspect)
{
    D3DMATRIX m{};
    m._11 = 1.0f / aspect;
    m._22 = 1.0f;
    m._33 = 20.0f / 19.0f;
    m._34 = 1.0f;
    m._43 = -20.0f / 19.0f;
    return m;
}

// A vertex for identity transforms at screen position (x, y) of a w x h back buffer.
Vertex at(const Script& s, double x, double y, float z, D3DCOLOR colour)
{
    return {static_cast<float>(2.0 * x / s.width - 1.0),
            static_cast<float>(1.0 - 2.0 * y / s.height), z, colour};
}

void add_line(std::vector<Vertex>& v, const Vertex& a, const Vertex& b)
{
    v.push_back(a);
    v.push_back(b);
}

// Green, at kGridDepth: rows that run past both sides (cut there, exactly, as only x varies
// along them), columns from edge to edge, one line wholly outside, and slanted lines.
std::vector<Vertex> grid(const Script& s)
{
    std::vector<Vertex> v;
    const D3DCOLOR green = 0xFF00FF00u;
    for (int i = 0; i < 12; ++i) {
        const float y = -0.93f + 0.161f * static_cast<float>(i);
        add_line(v, {-1.3f, y, kGridDepth, green}, {1.25f, y, kGridDepth, green});
        const float x = -0.97f + 0.171f * static_cast<float>(i);
        add_line(v, {x, -1.0f, kGridDepth, green}, {x, 1.0f, kGridDepth, green});
    }
    add_line(v, {0.31f, -1.4f, kGridDepth, green}, {0.31f, 1.6f, kGridDepth, green});
    add_line(v, {1.1f, 0.2f, kGridDepth, green}, {1.5f, 0.2f, kGridDepth, green});
    for (int i = 0; i < 6; ++i) {
        const double x = s.width * (0.1 + 0.13 * i);
        add_line(v, at(s, x, 1.5, kGridDepth, green),
                 at(s, x + s.width * 0.2, s.height - 1.7, kGridDepth, green));
    }
    return v;
}

// Lines between random points inside the view of perspective(): at distances 1.5 to 15,
// within 0.85 of the edges' distance from the axis, so that any turn about it keeps them
// inside; random colours at each end and a strip of ten.
std::vector<Vertex> random_lines(const Script& s, std::mt19937& random)
{
    std::uniform_real_distribution<float> depth(1.5f, 15.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const float narrow = std::min(1.0f, static_cast<float>(s.width) / static_cast<float>(s.height));
    std::vector<Vertex> v;
    for (int i = 0; i < 70; ++i) {
        const float z = depth(random);
        float x = unit(random);
        float y = unit(random);
        const float r = std::sqrt(x * x + y * y);
        const float scale = r > 1.0f ? 1.0f / r : 1.0f;
        x *= 0.85f * narrow * z * scale;
        y *= 0.85f * narrow * z * scale;
        v.push_back({x, y, z, 0xFF000000u | static_cast<D3DCOLOR>(random())});
    }
    return v;
}

// Lines in screen space through the middle of the buffer, each of one colour, at depth z.
std::vector<Vertex> probe_lines(const Script& s, float z, D3DCOLOR colour, double shift)
{
    std::vector<Vertex> v;
    const double w = s.width;
    const double h = s.height;
    add_line(v, at(s, 3.3, h * 0.45 + shift, z, colour),
             at(s, w - 2.6, h * 0.55 + shift, z, colour));
    add_line(v, at(s, w * 0.5 + shift, 2.2, z, colour),
             at(s, w * 0.42 + shift, h - 3.1, z, colour));
    add_line(v, at(s, w * 0.1, h * 0.1 + shift, z, colour),
             at(s, w * 0.9, h * 0.8 + shift, z, colour));
    add_line(v, at(s, w * 0.05 + shift, h * 0.7, z, colour),
             at(s, w * 0.95, h * 0.2 + shift, z, colour));
    add_line(v, at(s, w * 0.3, h * 0.3, z, colour), at(s, w * 0.3, h * 0.3, z, colour)); // a point
    return v;
}

// Frame-sized images the reference draws of one line, for the search below.
std::vector<reference::Expected> one_line(const Script& s, const Vertex& a, const Vertex& b)
{
    reference::Device device(s.width, s.height);
    device.clear({}, kTargetAndDepth, 0xFF000000u, 1.0f);
    device.set_render_state(D3DRS_LIGHTING, FALSE);
    device.draw(D3DPT_LINELIST, {a, b}, 1);
    return device.pixels();
}

// Two neighbouring floats for the last x of a line such that the reference draws the line
// differently: a search between a last end 0.3 pixel before a pixel centre and 0.3 after
// it, which decides whether the line reaches that centre.
void ulp_line(const Script& s, Scene& scene)
{
    const double y = s.height * 0.9 + 0.25;
    const double c = std::floor(s.width * 0.75);
    const Vertex start = at(s, s.width * 0.6, y, 0.2f, 0xFFFF00FFu);
    Vertex end = at(s, c - 0.3, y, 0.2f, 0xFFFF00FFu);
    float lo = end.x;
    float hi = at(s, c + 0.3, y, 0.2f, 0).x;
    const std::vector<reference::Expected> first = one_line(s, start, end);
    while (std::nextafter(lo, hi) != hi) {
        float middle = lo + (hi - lo) / 2.0f;
        if (middle == lo || middle == hi) {
            middle = std::nextafter(lo, hi);
        }
        end.x = middle;
        (one_line(s, start, end) == first ? lo : hi) = middle;
    }
    scene.ulp = {start, end};
    scene.ulp_x[0] = lo;
    scene.ulp_x[1] = hi;
}

} // namespace

Scene make_scene(const Script& s)
{
    std::mt19937 random(static_cast<unsigned>(s.width * 7919 + s.height));
    Scene scene;
    scene.grid = grid(s);
    scene.random = random_lines(s, random);
    for (int i = 0; i < 8; ++i) {
        const double x = s.width * (0.15 + 0.1 * i);
        const double y = s.height * (i % 2 == 0 ? 0.62 : 0.78);
        scene.strip.push_back(at(s, x, y, 0.35f, 0xFF000000u | static_cast<D3DCOLOR>(random())));
    }
    scene.probe = probe_lines(s, 0.4f, 0xFFFF0000u, 0.0);
    scene.behind = probe_lines(s, 0.45f, 0xFFFFFFFFu, 7.3);
    scene.dark = probe_lines(s, 0.31f, 0xFF00FFFFu, -11.6);
    if (s.change == Change::vertex_ulp) {
        ulp_line(s, scene);
    } else {
        scene.ulp = {at(s, s.width * 0.6, s.height * 0.9 + 0.25, 0.2f, 0xFFFF00FFu),
                     at(s, s.width * 0.75, s.height * 0.9 + 0.25, 0.2f, 0xFFFF00FFu)};
        scene.ulp_x[0] = scene.ulp_x[1] = scene.ulp[1].x;
    }
    return scene;
}

namespace {

Call draw(D3DPRIMITIVETYPE type, const std::vector<Vertex>& vertices)
{
    const auto n = static_cast<UINT>(vertices.size());
    return DrawCall{type, vertices, type == D3DPT_LINELIST ? n / 2 : n - 1};
}

void defaults(Frame& f)
{
    for (const auto& [state, value] : {std::pair{D3DRS_LIGHTING, DWORD{FALSE}},
                                       {D3DRS_ZENABLE, D3DZB_TRUE},
                                       {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
                                       {D3DRS_ZWRITEENABLE, TRUE},
                                       {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
                                       {D3DRS_LASTPIXEL, TRUE}}) {
        f.push_back(StateCall{state, static_cast<DWORD>(value)});
    }
    for (const D3DTRANSFORMSTATETYPE t : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION}) {
        f.push_back(TransformCall{t, identity()});
    }
}

// The probe lines under the changed depth states, then the lines behind them, which see
// the depth the probe lines wrote or did not write.
void probe_and_behind(const Script& s, const Scene& scene, int variant, Frame& f)
{
    const bool changed = variant == 1;
    f.push_back(StateCall{D3DRS_ZFUNC, static_cast<DWORD>(changed && s.change == Change::depth_func
                                                              ? D3DCMP_GREATER
                                                              : D3DCMP_LESSEQUAL)});
    f.push_back(
        StateCall{D3DRS_ZENABLE,
                  static_cast<DWORD>(changed && s.change == Change::depth_enable ? D3DZB_FALSE
                                                                                 : D3DZB_TRUE)});
    f.push_back(
        StateCall{D3DRS_ZWRITEENABLE,
                  static_cast<DWORD>(changed && s.change == Change::depth_write ? FALSE : TRUE)});
    f.push_back(
        StateCall{D3DRS_LASTPIXEL,
                  static_cast<DWORD>(changed && s.change == Change::last_pixel ? FALSE : TRUE)});
    std::vector<Vertex> probe = scene.probe;
    for (Vertex& v : probe) {
        v.colour = changed && s.change == Change::line_colour ? 0xFF00FF00u : v.colour;
    }
    f.push_back(draw(D3DPT_LINELIST, probe));
    defaults(f);
    f.push_back(draw(D3DPT_LINELIST, scene.behind));
}

WriteCall write(LONG left, LONG top, LONG right, LONG bottom, std::uint32_t first)
{
    WriteCall w{{left, top, right, bottom}, {}};
    for (LONG i = 0; i < (right - left) * (bottom - top); ++i) {
        w.pixels.push_back(first + static_cast<std::uint32_t>(i) * 0x00031729u);
    }
    return w;
}

// Pixels written at tile corners and edges and at the buffer's corners; the second set
// with an unused top byte that is not 0xFF, which LockRect keeps as written.
void writes(const Script& s, int index, Frame& f)
{
    const LONG w = s.width;
    const LONG h = s.height;
    f.push_back(write(63, 63, 65, 65, 0xFFFF00FFu));
    f.push_back(write(0, h - 1, 1, h, 0xFF00FFFFu));
    f.push_back(write(w - 1, 0, w, 1, 0xFFFFFF00u));
    if (index == 3) {
        f.push_back(write(126, 62, 131, 65, 0x7F102030u));
        f.push_back(write(w / 2 - 2, h / 2 - 1, w / 2 + 3, h / 2 + 1, 0xFF405060u));
    }
}

// Every frame: 600 rectangle Clears of one pixel, then a strip of 3600 lines in the first
// tile (rows from x = 4 to 54 and the ways back), 496 rectangle Clears of one pixel on its
// rows, and the same strip again, which must draw its rows over those Clears. Each Clear
// and line is one command of the device's record: sized for a record of 4096 commands,
// the first strip fills it 3496 lines in and a flush splits that draw; the next flush then
// holds 600 commands where the second strip begins, as many as the first strip began at
// in the flush before, the one place where the device could take the split draw's record
// for the second strip's.
Frame full_record(const Script& s)
{
    Frame f;
    f.push_back(ClearCall{{}, kTargetAndDepth, 0xFF000000u, 1.0f});
    defaults(f);
    const auto pixel = [](LONG x, LONG y, D3DCOLOR colour) {
        return ClearCall{{{x, y, x + 1, y + 1}}, D3DCLEAR_TARGET, colour, 1.0f};
    };
    for (LONG i = 0; i < 600; ++i) {
        f.push_back(pixel(100 + i % 600, 300 + i / 600, 0xFF404040u));
    }
    std::vector<Vertex> strip;
    for (int i = 0; i <= 3600; ++i) {
        const int row = 4 + (i / 2) % 56;
        strip.push_back(at(s, i % 2 == 0 ? 4.0 : 54.0, row, kGridDepth, 0xFFFFFF00u));
    }
    f.push_back(draw(D3DPT_LINESTRIP, strip));
    for (LONG i = 0; i < 496; ++i) {
        f.push_back(pixel(10 + i % 40, 4 + i / 40, 0xFF0080FFu));
    }
    f.push_back(draw(D3DPT_LINESTRIP, strip));
    return f;
}

} // namespace

Frame make_frame(const Script& s, const Scene& scene, int index)
{
    if (s.change == Change::full_record) {
        return full_record(s);
    }
    const int variant = kVariant[index];
    const bool changed = variant == 1;
    Frame f;
    if (s.change == Change::lock_writes && changed) {
        writes(s, index, f); // and nothing drawn, or, the second time, drawn over them
        if (index == 3) {
            defaults(f);
            probe_and_behind(s, scene, 0, f);
        }
        return f;
    }
    const bool other_colour = changed && s.change == Change::clear_colour;
    f.push_back(ClearCall{{}, kTargetAndDepth, other_colour ? 0xFF000040u : 0xFF400000u, 1.0f});
    defaults(f);
    f.push_back(draw(D3DPT_LINELIST, scene.grid));
    const float angle = changed && s.change == Change::transform ? 0.31f : 0.3f;
    f.push_back(TransformCall{D3DTS_WORLD, turn(angle)});
    f.push_back(TransformCall{D3DTS_VIEW, identity()});
    f.push_back(TransformCall{
        D3DTS_PROJECTION, perspective(static_cast<float>(s.width) / static_cast<float>(s.height))});
    f.push_back(draw(D3DPT_LINELIST, {scene.random.begin(), scene.random.end() - 10}));
    f.push_back(draw(D3DPT_LINESTRIP, {scene.random.end() - 10, scene.random.end()}));
    defaults(f);
    if (changed && s.change == Change::rect_clears) {
        const LONG w = s.width;
        const LONG h = s.height;
        f.push_back(ClearCall{{{60, 60, 68, 70},
                               {127, 127, 129, 200},
                               {0, 0, 1, 1},
                               {w - 3, h - 2, w, h},
                               {10, h / 2, w - 10, h / 2 + 1}},
                              kTargetAndDepth,
                              0xFF8080FFu,
                              0.42f});
    }
    f.push_back(
        StateCall{D3DRS_SHADEMODE,
                  static_cast<DWORD>(changed && s.change == Change::shade_mode ? D3DSHADE_GOURAUD
                                                                               : D3DSHADE_FLAT)});
    f.push_back(StateCall{D3DRS_LASTPIXEL, FALSE});
    f.push_back(draw(D3DPT_LINESTRIP, scene.strip));
    defaults(f);
    probe_and_behind(s, scene, variant, f);
    f.push_back(
        StateCall{D3DRS_LIGHTING,
                  static_cast<DWORD>(changed && s.change == Change::lighting ? FALSE : TRUE)});
    f.push_back(draw(D3DPT_LINELIST, scene.dark));
    f.push_back(StateCall{D3DRS_LIGHTING, FALSE});
    std::vector<Vertex> ulp = scene.ulp;
    ulp[1].x = scene.ulp_x[changed && s.change == Change::vertex_ulp ? 1 : 0];
    f.push_back(draw(D3DPT_LINELIST, ulp));
    return f;
}

void play(reference::Device& device, const Frame& frame)
{
    for (const Call& call : frame) {
        if (const auto* c = std::get_if<ClearCall>(&call)) {
            device.clear(c->rects, c->flags, c->colour, c->z);
        } else if (const auto* st = std::get_if<StateCall>(&call)) {
            device.set_render_state(st->state, st->value);
        } else if (const auto* t = std::get_if<TransformCall>(&call)) {
            device.set_transform(t->state, t->matrix);
        } else if (const auto* d = std::get_if<DrawCall>(&call)) {
            device.draw(d->type, d->vertices, d->count);
        } else if (const auto* w = std::get_if<WriteCall>(&call)) {
            const LONG width = w->area.right - w->area.left;
            for (std::size_t i = 0; i < w->pixels.size(); ++i) {
                device.write(w->area.left + static_cast<LONG>(i) % width,
                             w->area.top + static_cast<LONG>(i) / width, w->pixels[i]);
            }
        }
    }
}

} // namespace d3d9_test
