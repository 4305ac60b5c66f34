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
#include "d3d9/stages/setup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace standin::d3d9 {
namespace {

constexpr i64 kSub = 256;            // subpixel steps per pixel
constexpr double kGuard = 1048576.0; // |coordinate| bound in pixels before snapping

// Rounds to the nearest step, halves away from zero (as std::llround, without the call):
// the scaled value is below 2^29, so it and its fraction are exact in double.
i64 snap(double v)
{
    const double bounded = std::isnan(v) ? 0.0 : std::clamp(v, -kGuard, kGuard);
    const double scaled = bounded * static_cast<double>(kSub);
    const auto whole = static_cast<i64>(scaled);
    const double rest = scaled - static_cast<double>(whole);
    return whole + (rest >= 0.5 ? 1 : 0) - (rest <= -0.5 ? 1 : 0);
}

// Plans the walk from (a0, b0) to (a1, b1), a the major axis, in subpixel units, a1 != a0.
// Only steps inside [0, major_limit) are kept, so no loop runs past the canvas.
bool plan_walk(i64 a0, i64 b0, i64 a1, i64 b1, bool last_pixel, const Axes& axes, Walk& w)
{
    const i64 sign = a1 > a0 ? 1 : -1;
    const i64 m0 = sign * a0; // mirrored so that the walk goes up: m1 > m0
    const i64 m1 = sign * a1;
    i64 first = ceil_div(m0, kSub);
    i64 end = last_pixel ? floor_div(m1, kSub) : ceil_div(m1, kSub) - 1;
    first = std::max(first, sign > 0 ? i64{0} : 1 - axes.major_limit);
    end = std::min(end, sign > 0 ? axes.major_limit - 1 : i64{0});
    if (first > end) {
        return false;
    }
    const i64 da = m1 - m0;
    const i64 db = b1 - b0;
    w.denominator = da * kSub;
    w.numerator = (b0 - kSub / 2) * da + (first * kSub - m0) * db;
    w.step = kSub * db;
    w.t = static_cast<double>(first * kSub - m0) / static_cast<double>(da);
    w.dt = static_cast<double>(kSub) / static_cast<double>(da);
    w.major = sign * first;
    w.major_step = sign;
    w.count = end - first + 1;
    return true;
}

// A zero-length line: the pixel nearest the point, as a walk of one step.
bool plan_point(i64 x, i64 y, const Axes& axes, Walk& w)
{
    w.major = ceil_div(x - kSub / 2, kSub);
    w.numerator = ceil_div(y - kSub / 2, kSub);
    w.count = (w.major >= 0 && w.major < axes.major_limit) ? 1 : 0;
    return w.count > 0;
}

// Depth along the walk in fixed point: z·65535 + 1/2 with 32 fraction bits, stepped by a
// constant. The stored value is its integer part clamped to [0, 65535], which is
// floor(clamp(z, 0, 1)·65535 + 1/2); the stepping error stays below 2^-20 of a unit over
// any walk, so only values within that of a rounding boundary can differ from exact.
// The value is linear in the step, so when both ends lie inside the range every step
// does, and the loops can skip the clamp.
constexpr double kOne = 4294967296.0;  // 1 in the fixed point of the depth
constexpr double kSafe = 1073741824.0; // |z·65535| must stay below 2^30 to fit

// The line's fixed-point depth and whether every step lies inside [0, 65535]; false when
// the depth leaves the range the fixed point holds (or is not a number).
bool fixed_depth(PlannedLine& line, bool& inside)
{
    const Walk& w = line.walk;
    const double first = (line.z0 + w.t * line.z_delta) * 65535.0 + 0.5;
    const double step = w.count > 1 ? w.dt * line.z_delta * 65535.0 : 0.0;
    const double last = first + static_cast<double>(w.count - 1) * step;
    if (!(std::fabs(first) < kSafe && std::fabs(last) < kSafe)) {
        return false;
    }
    const auto fixed = [](double v) { return static_cast<i64>(v + (v < 0.0 ? -0.5 : 0.5)); };
    line.z = fixed(first * kOne);
    line.dz = fixed(step * kOne);
    const auto in_range = [](i64 z) { return z >= 0 && (z >> 32) <= 65535; };
    inside = in_range(line.z) && in_range(line.z + (w.count - 1) * line.dz);
    return true;
}

// A ZFUNC that is not a D3DCMPFUNC compares as LESSEQUAL.
std::uint32_t compare_of(std::uint32_t compare)
{
    return compare >= D3DCMP_NEVER && compare <= D3DCMP_ALWAYS
               ? compare
               : static_cast<std::uint32_t>(D3DCMP_LESSEQUAL);
}

// The walk of the segment over the buffer, cut to it; false when it lights nothing there.
bool plan_steps(int width, int height, const ScreenVertex& a, const ScreenVertex& b,
                bool last_pixel, Axes& axes, Walk& w)
{
    const i64 x0 = snap(a.x);
    const i64 y0 = snap(a.y);
    const i64 x1 = snap(b.x);
    const i64 y1 = snap(b.y);
    axes = axes_of(width, height, std::llabs(x1 - x0) >= std::llabs(y1 - y0));
    bool visible = false;
    if (x0 == x1 && y0 == y1) {
        visible = last_pixel && plan_point(x0, y0, axes, w);
    } else {
        visible = axes.x_major ? plan_walk(x0, y0, x1, y1, last_pixel, axes, w)
                               : plan_walk(y0, x0, y1, x1, last_pixel, axes, w);
    }
    return visible && keep_minor_inside(w, axes.minor_limit);
}

} // namespace

bool plan_line(int width, int height, const ScreenVertex& a, const ScreenVertex& b,
               const LineState& state, PlannedLine& line)
{
    static_assert(sizeof(PlannedLine) == 128 && std::is_trivially_copyable_v<PlannedLine>,
                  "planned lines compare byte for byte: no padding");
    Axes axes{};
    Walk w;
    if (width <= 0 || height <= 0 ||
        !plan_steps(width, height, a, b, state.last_pixel != 0, axes, w)) {
        return false;
    }
    // Every field written (no padding to leave undefined), rather than the whole zeroed
    // first, which costs a slow string store per line.
    line.walk = w;
    line.r0 = a.r;
    line.g0 = a.g;
    line.b0 = a.b;
    line.dr = state.flat != 0 ? 0.0f : b.r - a.r;
    line.dg = state.flat != 0 ? 0.0f : b.g - a.g;
    line.db = state.flat != 0 ? 0.0f : b.b - a.b;
    line.z0 = a.z;
    line.z_delta = b.z - a.z;
    line.solid = pack_colour(a.r, a.g, a.b);
    line.z = 0;
    line.dz = 0;
    std::uint32_t flags = axes.x_major ? PlannedLine::kXMajor : 0u;
    flags |= line.dr != 0.0f || line.dg != 0.0f || line.db != 0.0f ? PlannedLine::kSmooth : 0u;
    if (state.depth_test != 0) {
        flags |=
            PlannedLine::kDepthTest | (compare_of(state.compare) << PlannedLine::kCompareShift);
        flags |= state.depth_write != 0 ? PlannedLine::kDepthWrite : 0u;
        if (bool inside = false; fixed_depth(line, inside)) {
            flags |= PlannedLine::kFixedDepth | (inside ? PlannedLine::kDepthInside : 0u);
        }
    }
    line.flags = flags;
    return true;
}

PixelBox line_bounds(const PlannedLine& line, int width, int height)
{
    const bool x_major = (line.flags & PlannedLine::kXMajor) != 0;
    const AxisRect r = walk_bounds(line.walk, x_major ? height : width);
    const auto i = [](i64 v) { return static_cast<int>(v); };
    return x_major ? PixelBox{i(r.major_lo), i(r.minor_lo), i(r.major_hi), i(r.minor_hi)}
                   : PixelBox{i(r.minor_lo), i(r.major_lo), i(r.minor_hi), i(r.major_hi)};
}

} // namespace standin::d3d9
