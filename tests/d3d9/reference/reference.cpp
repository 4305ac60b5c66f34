// The reference's device state, Clear, LockRect writes and the vertex stages of a draw:
// the transform, the clip volume and the viewport mapping (lines.cpp draws the lines).
#include "reference.h"

#include <algorithm>
#include <cmath>

namespace reference {
namespace {

D3DMATRIX identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// The row-vector product a·b in single precision, each element summed from the first
// term to the last (the order fixes the rounding, which the snapped ends can see).
D3DMATRIX product(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX out{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = a.m[row][0] * b.m[0][column];
            for (int k = 1; k < 4; ++k) {
                sum += a.m[row][k] * b.m[k][column];
            }
            out.m[row][column] = sum;
        }
    }
    return out;
}

} // namespace

bool allows(const Expected& expected, std::uint32_t pixel, std::uint32_t mask)
{
    if (expected.lo == expected.hi) {
        return ((pixel ^ expected.lo) & mask) == 0;
    }
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t byte = (pixel >> shift) & 0xFFu;
        const bool inside =
            byte >= ((expected.lo >> shift) & 0xFFu) && byte <= ((expected.hi >> shift) & 0xFFu);
        if (((mask >> shift) & 0xFFu) != 0 && !inside) {
            return false;
        }
    }
    return true;
}

std::vector<std::size_t> disallowed(const std::vector<Expected>& expected,
                                    const std::vector<std::uint32_t>& pixels, std::uint32_t mask)
{
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < expected.size() && i < pixels.size(); ++i) {
        if (!allows(expected[i], pixels[i], mask)) {
            out.push_back(i);
        }
    }
    return out;
}

long loose(const std::vector<Expected>& expected)
{
    long n = 0;
    for (const Expected& e : expected) {
        n += e.lo != e.hi ? 1 : 0;
    }
    return n;
}

// The documented defaults, with a depth buffer: ZENABLE TRUE, ZFUNC LESSEQUAL,
// ZWRITEENABLE TRUE, GOURAUD, LIGHTING TRUE, LASTPIXEL TRUE; identity transforms.
Device::Device(int width, int height)
    : width_(width), height_(height),
      colour_(static_cast<std::size_t>(width) * height, {0xFF000000u, 0xFF000000u}),
      depth_lo_(colour_.size(), 0xFFFF), depth_hi_(colour_.size(), 0xFFFF), world_(identity()),
      view_(identity()), projection_(identity())
{
    states_[D3DRS_ZENABLE] = D3DZB_TRUE;
    states_[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    states_[D3DRS_ZWRITEENABLE] = TRUE;
    states_[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    states_[D3DRS_LIGHTING] = TRUE;
    states_[D3DRS_LASTPIXEL] = TRUE;
}

// With no rectangles the whole viewport (the whole back buffer); rectangles are cut to it,
// x1, y1 inside and x2, y2 outside. The colour's top byte is stored as 0xFF; the depth as
// floor(z·65535 + 1/2), z in [0, 1].
void Device::clear(const std::vector<D3DRECT>& rects, DWORD flags, D3DCOLOR colour, float z)
{
    const std::vector<D3DRECT> all =
        rects.empty() ? std::vector<D3DRECT>{{0, 0, width_, height_}} : rects;
    const auto stored = static_cast<std::uint16_t>(std::floor(z * 65535.0 + 0.5));
    const Expected pixel{0xFF000000u | colour, 0xFF000000u | colour};
    for (const D3DRECT& r : all) {
        const LONG left = std::max<LONG>(r.x1, 0);
        const LONG n = std::min<LONG>(r.x2, width_) - left;
        for (LONG y = std::max<LONG>(r.y1, 0); n > 0 && y < std::min<LONG>(r.y2, height_); ++y) {
            const std::size_t at = static_cast<std::size_t>(y) * width_ + left;
            if ((flags & D3DCLEAR_TARGET) != 0) {
                std::fill_n(colour_.begin() + static_cast<std::ptrdiff_t>(at), n, pixel);
            }
            if ((flags & D3DCLEAR_ZBUFFER) != 0) {
                std::fill_n(depth_lo_.begin() + static_cast<std::ptrdiff_t>(at), n, stored);
                std::fill_n(depth_hi_.begin() + static_cast<std::ptrdiff_t>(at), n, stored);
            }
        }
    }
}

void Device::set_render_state(D3DRENDERSTATETYPE state, DWORD value)
{
    states_[state] = value;
}

void Device::set_transform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix)
{
    (state == D3DTS_WORLD ? world_ : state == D3DTS_VIEW ? view_ : projection_) = matrix;
}

void Device::write(int x, int y, std::uint32_t pixel)
{
    colour_[static_cast<std::size_t>(y) * width_ + x] = {pixel, pixel};
}

struct Device::Clipped {
    float x, y, z, w;
    float rgb[3];
};

// p·World·View·Projection; with LIGHTING on (no lights, the default material) black, else
// the diffuse colour. A list takes its vertices two by two, a strip each with the next.
void Device::draw(D3DPRIMITIVETYPE type, const std::vector<Vertex>& vertices, UINT count)
{
    const D3DMATRIX m = product(product(world_, view_), projection_);
    const bool lit = state(D3DRS_LIGHTING) != FALSE;
    const auto transform = [&](const Vertex& v) {
        Clipped c{};
        c.x = v.x * m._11 + v.y * m._21 + v.z * m._31 + m._41;
        c.y = v.x * m._12 + v.y * m._22 + v.z * m._32 + m._42;
        c.z = v.x * m._13 + v.y * m._23 + v.z * m._33 + m._43;
        c.w = v.x * m._14 + v.y * m._24 + v.z * m._34 + m._44;
        const D3DCOLOR colour = lit ? 0u : v.colour;
        c.rgb[0] = static_cast<float>((colour >> 16) & 0xFFu);
        c.rgb[1] = static_cast<float>((colour >> 8) & 0xFFu);
        c.rgb[2] = static_cast<float>(colour & 0xFFu);
        return c;
    };
    for (UINT i = 0; i < count; ++i) {
        const std::size_t first = type == D3DPT_LINELIST ? 2 * std::size_t{i} : i;
        segment(transform(vertices[first]), transform(vertices[first + 1]));
    }
}

namespace {

// Signed distances to the planes of the clip volume -w <= x <= w, -w <= y <= w,
// 0 <= z <= w; inside is >= 0.
void distances(const float x, const float y, const float z, const float w, double d[6])
{
    const double dx = x;
    const double dy = y;
    const double dw = w;
    d[0] = dw + dx;
    d[1] = dw - dx;
    d[2] = dw + dy;
    d[3] = dw - dy;
    d[4] = z;
    d[5] = dw - z;
}

} // namespace

// The segment is cut to the clip volume, a + t·(b - a) for t between the parameters where
// it enters and leaves (Liang-Barsky in homogeneous space), the cut ends interpolated in
// double; what has no part inside, or an end with w <= 0, draws nothing. FLAT takes the
// first vertex's colour also where its end was cut off, and an end that was cut off is no
// last pixel: the line goes on past it, so it is lit whatever LASTPIXEL says.
void Device::segment(Clipped a, Clipped b)
{
    double da[6];
    double db[6];
    distances(a.x, a.y, a.z, a.w, da);
    distances(b.x, b.y, b.z, b.w, db);
    double enter = 0.0;
    double leave = 1.0;
    for (int i = 0; i < 6; ++i) {
        if (!std::isfinite(da[i]) || !std::isfinite(db[i]) || (da[i] < 0.0 && db[i] < 0.0)) {
            return;
        }
        if (da[i] < 0.0) {
            enter = std::max(enter, da[i] / (da[i] - db[i]));
        } else if (db[i] < 0.0) {
            leave = std::min(leave, da[i] / (da[i] - db[i]));
        }
    }
    if (enter > leave) {
        return;
    }
    const auto at = [&](double t) {
        const auto mix = [t](float p, float q) {
            return static_cast<float>(static_cast<double>(p) + t * (static_cast<double>(q) - p));
        };
        return Clipped{mix(a.x, b.x),
                       mix(a.y, b.y),
                       mix(a.z, b.z),
                       mix(a.w, b.w),
                       {mix(a.rgb[0], b.rgb[0]), mix(a.rgb[1], b.rgb[1]), mix(a.rgb[2], b.rgb[2])}};
    };
    const bool cut = enter > 0.0 || leave < 1.0;
    Clipped start = enter > 0.0 ? at(enter) : a;
    const Clipped end = leave < 1.0 ? at(leave) : b;
    if (!(start.w > 0.0f) || !(end.w > 0.0f)) {
        return;
    }
    // Exact only when the segment varies in one of x, y, z alone, so that interpolating
    // moves nothing else, and the cut lands on the plane.
    const int varying = (a.x != b.x) + (a.y != b.y) + (a.z != b.z) + (a.w != b.w) +
                        (a.rgb[0] != b.rgb[0]) + (a.rgb[1] != b.rgb[1]) + (a.rgb[2] != b.rgb[2]);
    const auto on_plane = [](const Clipped& c) {
        return c.x == c.w || c.x == -c.w || c.y == c.w || c.y == -c.w || c.z == 0.0f || c.z == c.w;
    };
    if (cut &&
        (varying > 1 || (enter > 0.0 && !on_plane(start)) || (leave < 1.0 && !on_plane(end)))) {
        ++inexact_cuts_;
    }
    if (state(D3DRS_SHADEMODE) == D3DSHADE_FLAT) {
        std::copy(a.rgb, a.rgb + 3, start.rgb);
    }
    line(to_screen(start), to_screen(end), leave < 1.0 || state(D3DRS_LASTPIXEL) != FALSE);
}

// sx = (1 + x/w)·W/2, sy = (1 - y/w)·H/2, sz = z/w (the whole back buffer, depth 0..1),
// snapped to the nearest 1/256 pixel, halves away from zero.
Device::End Device::to_screen(const Clipped& v) const
{
    const double w = v.w;
    const double sx = (1.0 + v.x / w) * (width_ / 2.0);
    const double sy = (1.0 - v.y / w) * (height_ / 2.0);
    return {std::llround(sx * 256.0),
            std::llround(sy * 256.0),
            v.z / w,
            {v.rgb[0], v.rgb[1], v.rgb[2]}};
}

} // namespace reference
