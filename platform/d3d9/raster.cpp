// The line rules, made exact. Endpoints snap to a grid of 1/256 pixel (as hardware snaps
// to its subpixel grid), so every decision below is integer arithmetic on the snapped
// values and comes out the same for the same input, ties included.
//
// Along the major axis (x when |dx| >= |dy|, else y) a line lights one pixel for each pixel
// centre c it passes, counted from the first endpoint a0 towards the last a1:
//   a0 <= c <  a1   LASTPIXEL FALSE        a0 >= c >  a1   (drawn towards lower values)
//   a0 <= c <= a1   LASTPIXEL TRUE         a0 >= c >= a1
// so with integer endpoints the first endpoint's pixel is always lit and the last one
// only with LASTPIXEL. Going up, that is c = ceil(a0) .. ceil(a1) - 1 (or floor(a1)).
// Going down, the same after mirroring the axis: c' = -c runs ceil(-a0) .. ceil(-a1) - 1.
// On the minor axis the pixel is the one whose centre is nearest the line at c: with
// b(c) = b0 + (c - a0)·db/da, the row r = ceil(b(c) - 1/2), so a tie goes to the lower
// coordinate. A line of zero length lights the pixel nearest its point when LASTPIXEL is
// TRUE, ties again to the lower coordinate.
// Colour and depth are linear in the major coordinate between the snapped endpoints.
#include "d3d9/raster.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <type_traits>

namespace standin::d3d9 {
namespace {

using i64 = std::int64_t;

constexpr i64 kSub = 256;            // subpixel steps per pixel
constexpr double kGuard = 1048576.0; // |coordinate| bound in pixels before snapping

i64 snap(double v)
{
    const double bounded = std::isnan(v) ? 0.0 : std::clamp(v, -kGuard, kGuard);
    return std::llround(bounded * static_cast<double>(kSub));
}

// Division rounding down and up, for a positive divisor.
i64 floor_div(i64 n, i64 d)
{
    const i64 q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}
i64 ceil_div(i64 n, i64 d)
{
    return -floor_div(-n, d);
}

// The pixels of one line as a walk along the major axis. The minor coordinate is
// ceil(N / D) for a numerator N that grows by a fixed step per pixel; it is kept as a
// quotient and an error e = minor·D - N in [0, D), so stepping is exact and divides never.
struct Walk {
    i64 count = 0;      // pixels to visit
    i64 major = 0;      // major coordinate of the first one
    i64 major_step = 1; // +1 or -1
    i64 minor = 0;
    i64 error = 0;
    i64 denominator = 1;
    i64 quotient = 0; // the numerator's step, as quotient·D + remainder
    i64 remainder = 0;
    i64 major_limit = 0; // pixels along the major axis of the canvas
    i64 minor_limit = 0;
    std::ptrdiff_t major_stride = 1;
    std::ptrdiff_t minor_stride = 1;
    double t = 0.0; // line parameter (0 at a, 1 at b) at the first pixel
    double dt = 0.0;

    // Branch-free: whether the error went negative is half the time unpredictable.
    void advance()
    {
        major += major_step;
        error -= remainder;
        const i64 carry = error < 0 ? 1 : 0;
        minor += quotient + carry;
        error += denominator & -carry;
        t += dt;
    }
};

// Plans the walk from (a0, b0) to (a1, b1), a the major axis, in subpixel units, a1 != a0.
// Only pixels inside [0, major_limit) are visited, so no loop runs past the canvas.
bool plan_walk(i64 a0, i64 b0, i64 a1, i64 b1, bool last_pixel, Walk& w)
{
    const i64 sign = a1 > a0 ? 1 : -1;
    const i64 m0 = sign * a0; // mirrored so that the walk goes up: m1 > m0
    const i64 m1 = sign * a1;
    i64 first = ceil_div(m0, kSub);
    i64 end = last_pixel ? floor_div(m1, kSub) : ceil_div(m1, kSub) - 1;
    first = std::max(first, sign > 0 ? i64{0} : 1 - w.major_limit);
    end = std::min(end, sign > 0 ? w.major_limit - 1 : i64{0});
    if (first > end) {
        return false;
    }
    const i64 da = m1 - m0;
    const i64 db = b1 - b0;
    w.denominator = da * kSub;
    const i64 numerator = (b0 - kSub / 2) * da + (first * kSub - m0) * db;
    w.minor = ceil_div(numerator, w.denominator);
    w.error = w.minor * w.denominator - numerator;
    const i64 step = kSub * db;
    w.quotient = floor_div(step, w.denominator);
    w.remainder = step - w.quotient * w.denominator;
    w.t = static_cast<double>(first * kSub - m0) / static_cast<double>(da);
    w.dt = static_cast<double>(kSub) / static_cast<double>(da);
    w.major = sign * first;
    w.major_step = sign;
    w.count = end - first + 1;
    return true;
}

// Colour and depth at the two ends.
struct Shade {
    float r0, g0, b0, dr, dg, db;
    double z0, dz;
    std::uint32_t solid; // the colour when it does not vary

    std::uint32_t at(double t) const
    {
        const float f = static_cast<float>(t);
        return pack_colour(r0 + f * dr, g0 + f * dg, b0 + f * db);
    }
};

Shade make_shade(const ScreenVertex& a, const ScreenVertex& b, bool flat)
{
    Shade s{};
    s.r0 = a.r;
    s.g0 = a.g;
    s.b0 = a.b;
    if (!flat) {
        s.dr = b.r - a.r;
        s.dg = b.g - a.g;
        s.db = b.b - a.b;
    }
    s.z0 = a.z;
    s.dz = b.z - a.z;
    s.solid = pack_colour(a.r, a.g, a.b);
    return s;
}

// The depth tests of D3DCMPFUNC: incoming value against the stored one.
// clang-format off
struct Never        { bool operator()(std::uint16_t, std::uint16_t) const { return false; } };
struct Less         { bool operator()(std::uint16_t n, std::uint16_t s) const { return n < s; } };
struct Equal        { bool operator()(std::uint16_t n, std::uint16_t s) const { return n == s; } };
struct LessEqual    { bool operator()(std::uint16_t n, std::uint16_t s) const { return n <= s; } };
struct Greater      { bool operator()(std::uint16_t n, std::uint16_t s) const { return n > s; } };
struct NotEqual     { bool operator()(std::uint16_t n, std::uint16_t s) const { return n != s; } };
struct GreaterEqual { bool operator()(std::uint16_t n, std::uint16_t s) const { return n >= s; } };
struct Always       { bool operator()(std::uint16_t, std::uint16_t) const { return true; } };
struct NoDepth {};  // ZENABLE FALSE or no depth buffer: neither tested nor written
// clang-format on

// The inner loop: one pixel per major step, no division, no allocation.
template <typename Test, bool Smooth>
void run(const Canvas& canvas, Walk w, const Shade& shade, bool depth_write, Test test)
{
    for (i64 i = 0; i < w.count; ++i, w.advance()) {
        if (w.minor < 0 || w.minor >= w.minor_limit) {
            continue;
        }
        const std::ptrdiff_t index = static_cast<std::ptrdiff_t>(w.major) * w.major_stride +
                                     static_cast<std::ptrdiff_t>(w.minor) * w.minor_stride;
        if constexpr (!std::is_same_v<Test, NoDepth>) {
            const std::uint16_t z = quantise_depth(shade.z0 + w.t * shade.dz);
            if (!test(z, canvas.depth[index])) {
                continue;
            }
            if (depth_write) {
                canvas.depth[index] = z;
            }
        }
        canvas.colour[index] = Smooth ? shade.at(w.t) : shade.solid;
    }
}

template <bool Smooth>
void run_with(const Canvas& canvas, const Walk& w, const Shade& shade, const LineState& state)
{
    if (!state.depth_test || canvas.depth == nullptr) {
        run<NoDepth, Smooth>(canvas, w, shade, false, NoDepth{});
        return;
    }
    const bool write = state.depth_write;
    switch (state.compare) {
    case D3DCMP_NEVER:
        return run<Never, Smooth>(canvas, w, shade, write, Never{});
    case D3DCMP_LESS:
        return run<Less, Smooth>(canvas, w, shade, write, Less{});
    case D3DCMP_EQUAL:
        return run<Equal, Smooth>(canvas, w, shade, write, Equal{});
    case D3DCMP_GREATER:
        return run<Greater, Smooth>(canvas, w, shade, write, Greater{});
    case D3DCMP_NOTEQUAL:
        return run<NotEqual, Smooth>(canvas, w, shade, write, NotEqual{});
    case D3DCMP_GREATEREQUAL:
        return run<GreaterEqual, Smooth>(canvas, w, shade, write, GreaterEqual{});
    case D3DCMP_ALWAYS:
        return run<Always, Smooth>(canvas, w, shade, write, Always{});
    default:
        return run<LessEqual, Smooth>(canvas, w, shade, write, LessEqual{});
    }
}

// A zero-length line: the pixel nearest the point, as a walk of one step.
bool plan_point(i64 x, i64 y, Walk& w)
{
    w.major = ceil_div(x - kSub / 2, kSub);
    w.minor = ceil_div(y - kSub / 2, kSub);
    w.count = (w.major >= 0 && w.major < w.major_limit) ? 1 : 0;
    return w.count > 0;
}

} // namespace

void draw_line(const Canvas& canvas, const ScreenVertex& a, const ScreenVertex& b,
               const LineState& state)
{
    if (canvas.colour == nullptr || canvas.width <= 0 || canvas.height <= 0) {
        return;
    }
    const i64 x0 = snap(a.x);
    const i64 y0 = snap(a.y);
    const i64 x1 = snap(b.x);
    const i64 y1 = snap(b.y);
    const bool x_major = std::llabs(x1 - x0) >= std::llabs(y1 - y0);
    Walk w;
    w.major_limit = x_major ? canvas.width : canvas.height;
    w.minor_limit = x_major ? canvas.height : canvas.width;
    w.major_stride = x_major ? 1 : canvas.width;
    w.minor_stride = x_major ? canvas.width : 1;
    bool visible = false;
    if (x0 == x1 && y0 == y1) {
        visible = state.last_pixel && plan_point(x0, y0, w);
    } else {
        visible = x_major ? plan_walk(x0, y0, x1, y1, state.last_pixel, w)
                          : plan_walk(y0, x0, y1, x1, state.last_pixel, w);
    }
    if (!visible) {
        return;
    }
    const Shade shade = make_shade(a, b, state.flat);
    const bool smooth = shade.dr != 0.0f || shade.dg != 0.0f || shade.db != 0.0f;
    if (smooth) {
        run_with<true>(canvas, w, shade, state);
    } else {
        run_with<false>(canvas, w, shade, state);
    }
}

} // namespace standin::d3d9
