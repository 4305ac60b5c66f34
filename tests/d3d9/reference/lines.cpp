// The reference's lines, pixel by pixel: which pixels a line lights, and each one's colour
// and depth test. The rules (the platform's GDI line rule and LASTPIXEL, made exact by the
// device's own documented choices):
// - along the major axis (x when |dx| >= |dy|, ties included) one pixel for each pixel
//   centre c from the first endpoint towards the last: a0 <= c < a1, or c <= a1 too with
//   LASTPIXEL (mirrored when the line goes towards lower values);
// - on the minor axis the pixel whose centre is nearest the line at c, a tie to the lower;
// - a line of zero length lights the pixel nearest its point, with LASTPIXEL only;
// - colour (GOURAUD; FLAT keeps the first end's) and depth are linear in the major
//   coordinate between the snapped ends; D16 stores floor(clamp(z, 0, 1)·65535 + 1/2).
#include "reference.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace reference {
namespace {

long long ceil_div(long long n, long long d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return n >= 0 ? (n + d - 1) / d : -(-n / d);
}

// The values a rounding to nearest of v may give, v within `slack` of a boundary (a half)
// giving either neighbour; `top` is the largest value.
void round_range(double v, double slack, unsigned top, unsigned& lo, unsigned& hi)
{
    const double up = std::clamp(v, 0.0, static_cast<double>(top)) + 0.5;
    const auto k = static_cast<unsigned>(std::floor(up));
    lo = hi = std::min(k, top);
    if (up - std::floor(up) < slack && k > 0) {
        lo = k - 1;
    }
    if (std::floor(up) + 1.0 - up < slack && k < top) {
        hi = k + 1;
    }
}

enum class Outcome { pass, fail, either };

// A ZFUNC test of an incoming depth against the stored one, each known to lie in a range:
// decided when every pair of values in them decides alike. Anything but a D3DCMPFUNC
// compares as LESSEQUAL.
Outcome test(DWORD func, unsigned in_lo, unsigned in_hi, unsigned at_lo, unsigned at_hi)
{
    const auto decide = [](bool pass, bool fail) {
        return pass ? Outcome::pass : fail ? Outcome::fail : Outcome::either;
    };
    const bool same = in_lo == in_hi && at_lo == at_hi && in_lo == at_lo;
    const bool apart = in_hi < at_lo || in_lo > at_hi;
    switch (func) {
    case D3DCMP_NEVER:
        return Outcome::fail;
    case D3DCMP_ALWAYS:
        return Outcome::pass;
    case D3DCMP_LESS:
        return decide(in_hi < at_lo, in_lo >= at_hi);
    case D3DCMP_EQUAL:
        return decide(same, apart);
    case D3DCMP_GREATER:
        return decide(in_lo > at_hi, in_hi <= at_lo);
    case D3DCMP_NOTEQUAL:
        return decide(apart, same);
    case D3DCMP_GREATEREQUAL:
        return decide(in_lo >= at_hi, in_hi < at_lo);
    default:
        return decide(in_hi <= at_lo, in_lo > at_hi);
    }
}

// Byte by byte, the least and the greatest of two expectations.
Expected hull(const Expected& a, const Expected& b)
{
    Expected out{0, 0};
    for (int shift = 0; shift < 32; shift += 8) {
        const auto byte = [shift](std::uint32_t v) { return (v >> shift) & 0xFFu; };
        out.lo |= std::min(byte(a.lo), byte(b.lo)) << shift;
        out.hi |= std::max(byte(a.hi), byte(b.hi)) << shift;
    }
    return out;
}

} // namespace

void Device::line(const End& a, const End& b, bool last_pixel)
{
    if (a.x == b.x && a.y == b.y) {
        if (last_pixel) {
            plot(static_cast<int>(ceil_div(a.x - 128, 256)),
                 static_cast<int>(ceil_div(a.y - 128, 256)), 0.0, a, b);
        }
        return;
    }
    const bool x_major = std::llabs(b.x - a.x) >= std::llabs(b.y - a.y);
    const long long a0 = x_major ? a.x : a.y;
    const long long a1 = x_major ? b.x : b.y;
    const long long b0 = x_major ? a.y : a.x;
    const long long b1 = x_major ? b.y : b.x;
    const long long first = std::max(0LL, std::min(a0, a1) / 256 - 1);
    const long long last =
        std::min<long long>(x_major ? width_ : height_, std::max(a0, a1) / 256 + 2);
    for (long long c = first; c < last; ++c) {
        const long long p = 256 * c;
        const bool up = a1 > a0;
        const bool between = up ? a0 <= p && (p < a1 || (last_pixel && p == a1))
                                : a0 >= p && (p > a1 || (last_pixel && p == a1));
        if (!between) {
            continue;
        }
        // b(c) = b0 + (p - a0)·(b1 - b0)/(a1 - a0); the row is ceil(b(c)/256 - 1/2).
        const long long minor =
            ceil_div((b0 - 128) * (a1 - a0) + (p - a0) * (b1 - b0), 256 * (a1 - a0));
        const double t = static_cast<double>(p - a0) / static_cast<double>(a1 - a0);
        plot(static_cast<int>(x_major ? c : minor), static_cast<int>(x_major ? minor : c), t, a, b);
    }
}

// The pixel at t along the line from a to b. Without ZENABLE the colour is written and
// the depth neither tested nor written; with it, ZFUNC decides and ZWRITEENABLE says
// whether a pixel that passes writes its depth.
void Device::plot(int x, int y, double t, const End& a, const End& b)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) {
        return;
    }
    const bool flat = state(D3DRS_SHADEMODE) == D3DSHADE_FLAT;
    Expected incoming{0xFF000000u, 0xFF000000u};
    for (int c = 0; c < 3; ++c) {
        const double v = flat ? a.rgb[c] : a.rgb[c] + t * (b.rgb[c] - a.rgb[c]);
        unsigned lo = 0;
        unsigned hi = 0;
        round_range(v, kColourSlack, 255, lo, hi);
        incoming.lo |= lo << (16 - 8 * c);
        incoming.hi |= hi << (16 - 8 * c);
    }
    const std::size_t at = static_cast<std::size_t>(y) * width_ + x;
    if (state(D3DRS_ZENABLE) == D3DZB_FALSE) {
        colour_[at] = incoming;
        return;
    }
    unsigned z_lo = 0;
    unsigned z_hi = 0;
    round_range((a.z + t * (b.z - a.z)) * 65535.0, kDepthSlack, 65535, z_lo, z_hi);
    const Outcome outcome = test(state(D3DRS_ZFUNC), z_lo, z_hi, depth_lo_[at], depth_hi_[at]);
    if (outcome == Outcome::fail) {
        return;
    }
    const bool either = outcome == Outcome::either;
    undecided_tests_ += either ? 1 : 0;
    colour_[at] = either ? hull(colour_[at], incoming) : incoming;
    if (state(D3DRS_ZWRITEENABLE) != FALSE) {
        depth_lo_[at] =
            static_cast<std::uint16_t>(either ? std::min<unsigned>(z_lo, depth_lo_[at]) : z_lo);
        depth_hi_[at] =
            static_cast<std::uint16_t>(either ? std::max<unsigned>(z_hi, depth_hi_[at]) : z_hi);
    }
}

} // namespace reference
