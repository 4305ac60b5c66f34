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

#include "d3d9/depth_tests.h"
#include "d3d9/row_run.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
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

Shade shade_of(const PlannedLine& line)
{
    return {line.r0, line.g0, line.b0,      line.dr,   line.dg,
            line.db, line.z0, line.z_delta, line.solid};
}

// Depth along the walk in fixed point: z·65535 + 1/2 with 32 fraction bits, stepped by a
// constant. The stored value is its integer part clamped to [0, 65535], which is
// floor(clamp(z, 0, 1)·65535 + 1/2); the stepping error stays below 2^-20 of a unit over
// any walk, so only values within that of a rounding boundary can differ from exact.
// The value is linear in the step, so when both ends lie inside the range every step
// does, and the loop can skip the clamp.
struct Depth {
    i64 z = 0;
    i64 dz = 0;
    bool inside = false; // both ends, hence every step, in [0, 65535]
};

constexpr double kOne = 4294967296.0;  // 1 in the fixed point of Depth
constexpr double kSafe = 1073741824.0; // |z·65535| must stay below 2^30 to fit

// False when the depth leaves the range the fixed point holds (or is not a number).
bool fixed_depth(const Shade& shade, const Walk& w, Depth& d)
{
    const double first = (shade.z0 + w.t * shade.dz) * 65535.0 + 0.5;
    const double step = w.count > 1 ? w.dt * shade.dz * 65535.0 : 0.0;
    const double last = first + static_cast<double>(w.count - 1) * step;
    if (!(std::fabs(first) < kSafe && std::fabs(last) < kSafe)) {
        return false;
    }
    const auto fixed = [](double v) { return static_cast<i64>(v + (v < 0.0 ? -0.5 : 0.5)); };
    d.z = fixed(first * kOne);
    d.dz = fixed(step * kOne);
    const auto in_range = [](i64 z) { return z >= 0 && (z >> 32) <= 65535; };
    d.inside = in_range(d.z) && in_range(d.z + (w.count - 1) * d.dz);
    return true;
}

// The inner loops: one pixel per major step, all inside the canvas; no bounds check, no
// division, no allocation. Everything the loops read is copied into locals first: the
// stores into the buffers could otherwise alias it, and the compiler would load it again
// for every pixel. Lines of long runs along rows go to draw_row_line; other lines of long
// runs go run by run, so that within a run the pixel only steps along the major axis;
// lines of short runs step pixel by pixel, the minor coordinate by an error term.
constexpr i64 kShortRun = 4; // lines whose runs are shorter on average step pixel by pixel

template <typename Test, bool Smooth, bool Clamp>
void run(const Canvas& canvas, const Axes& axes, const Walk& w, const Shade& shade, Depth d,
         bool depth_write, Test test)
{
    std::uint32_t* const colour = canvas.colour;
    std::uint16_t* const depth = canvas.depth;
    const std::uint32_t solid = shade.solid;
    const std::ptrdiff_t major = w.major_step * axes.major_stride;
    const std::ptrdiff_t minor_stride = axes.minor_stride;
    i64 z = d.z;
    const i64 dz = d.dz;
    double t = w.t;
    const double dt = w.dt;
    const auto plot = [&](std::ptrdiff_t at) {
        const std::uint32_t pixel = Smooth ? shade.at(t) : solid;
        if constexpr (std::is_same_v<Test, NoDepth>) {
            colour[at] = pixel;
        } else if (const auto stored = stored_depth<Clamp>(z); test(stored, depth[at])) {
            if (depth_write) {
                depth[at] = stored;
            }
            colour[at] = pixel;
        }
        z += dz;
        if constexpr (Smooth) {
            t += dt;
        }
    };
    const i64 denominator = w.denominator;
    const i64 slope = w.step < 0 ? -w.step : w.step; // runs hold about D / slope steps
    if constexpr (!Smooth && !std::is_same_v<Test, NoDepth>) {
        if (axes.x_major && slope * kShortRun <= denominator) {
            Runs runs(w);
            const RowLine line{colour,
                               depth,
                               std::ptrdiff_t{canvas.width} * canvas.height,
                               w.major + runs.minor * minor_stride,
                               major,
                               runs.move * minor_stride,
                               z,
                               dz,
                               solid,
                               depth_write};
            draw_row_line<Test>(line, runs);
            return;
        }
    }
    if (slope * kShortRun > denominator) {
        // Two walks of every other pixel, the even and the odd ones, each minor coordinate
        // kept with an error term that goes negative on the steps where it moves once more
        // (half the time and unpredictably, so it is a mask); two, so that the one chain
        // of dependent steps does not hold up every pixel.
        const auto stepping = [&](i64 steps) {
            const i64 total = steps * w.step; // |total| <= 2·D: floor(total / D) by comparing
            const i64 quotient = (total >= denominator ? 1 : 0) +
                                 (total >= 2 * denominator ? 1 : 0) - (total < 0 ? 1 : 0) -
                                 (total < -denominator ? 1 : 0);
            return std::pair{total - quotient * denominator, // in [0, D)
                             steps * major + quotient * minor_stride};
        };
        const std::pair<i64, std::ptrdiff_t> pair_step = stepping(2);
        const i64 remainder = pair_step.first;
        const std::ptrdiff_t base = pair_step.second;
        const i64 minor = minor_at(w, 0);
        i64 even_error = minor * denominator - w.numerator;
        std::ptrdiff_t even = w.major * axes.major_stride + minor * minor_stride;
        const auto [first_remainder, first_base] = stepping(1);
        i64 odd_error = even_error - first_remainder;
        std::ptrdiff_t odd = even + first_base + (odd_error < 0 ? minor_stride : 0);
        odd_error += odd_error < 0 ? denominator : 0;
        const auto advance = [&](i64& error, std::ptrdiff_t& at) {
            error -= remainder;
            const i64 carry = error >> 63; // all ones when negative
            error += denominator & carry;
            at += base + (minor_stride & carry);
        };
        i64 i = 0;
        for (; i + 1 < w.count; i += 2) {
            plot(even);
            plot(odd);
            advance(even_error, even);
            advance(odd_error, odd);
        }
        if (i < w.count) {
            plot(even);
        }
        return;
    }
    Runs runs(w);
    std::ptrdiff_t at = w.major * axes.major_stride + runs.minor * minor_stride;
    const std::ptrdiff_t move = runs.move * minor_stride;
    for (i64 n; (n = runs.next()) > 0; at += move) {
        if constexpr (!Smooth && std::is_same_v<Test, NoDepth>) {
            if (axes.x_major) { // along a row, and nothing to test
                std::fill_n(colour + (major > 0 ? at : at - (n - 1)), n, solid);
                at += n * major;
                continue;
            }
        }
        for (const std::ptrdiff_t end = at + n * major; at != end; at += major) {
            plot(at);
        }
    }
}

// Fixed-point depth when it fits (kFixedDepth); else pixel by pixel with the depth worked
// out in double (only lines whose depth runs far outside 0..1, which the clip stage does
// not produce), the line parameter stepped as the loops step it.
template <typename Test, bool Smooth>
void trace(const Canvas& canvas, const Axes& axes, Walk w, const Shade& shade, const Depth& d,
           std::uint32_t flags)
{
    const bool write = (flags & PlannedLine::kDepthWrite) != 0;
    if ((flags & PlannedLine::kFixedDepth) != 0) {
        if ((flags & PlannedLine::kDepthInside) != 0) {
            run<Test, Smooth, false>(canvas, axes, w, shade, d, write, Test{});
        } else {
            run<Test, Smooth, true>(canvas, axes, w, shade, d, write, Test{});
        }
        return;
    }
    for (; w.count > 0; skip(w, 1)) {
        Walk one = w;
        one.count = 1;
        const Depth here{i64{quantise_depth(shade.z0 + w.t * shade.dz)} * (i64{1} << 32), 0, true};
        run<Test, Smooth, false>(canvas, axes, one, shade, here, write, Test{});
    }
}

template <bool Smooth>
void draw_walk(const Canvas& canvas, const Axes& axes, const Walk& w, const Shade& shade,
               const Depth& d, std::uint32_t flags)
{
    if ((flags & PlannedLine::kDepthTest) == 0 || canvas.depth == nullptr) {
        run<NoDepth, Smooth, false>(canvas, axes, w, shade, d, false, NoDepth{});
        return;
    }
    switch ((flags >> PlannedLine::kCompareShift) & 0xFu) {
    case D3DCMP_NEVER:
        return trace<Never, Smooth>(canvas, axes, w, shade, d, flags);
    case D3DCMP_LESS:
        return trace<Less, Smooth>(canvas, axes, w, shade, d, flags);
    case D3DCMP_EQUAL:
        return trace<Equal, Smooth>(canvas, axes, w, shade, d, flags);
    case D3DCMP_GREATER:
        return trace<Greater, Smooth>(canvas, axes, w, shade, d, flags);
    case D3DCMP_NOTEQUAL:
        return trace<NotEqual, Smooth>(canvas, axes, w, shade, d, flags);
    case D3DCMP_GREATEREQUAL:
        return trace<GreaterEqual, Smooth>(canvas, axes, w, shade, d, flags);
    case D3DCMP_ALWAYS:
        return trace<Always, Smooth>(canvas, axes, w, shade, d, flags);
    default:
        return trace<LessEqual, Smooth>(canvas, axes, w, shade, d, flags);
    }
}

// A ZFUNC that is not a D3DCMPFUNC compares as LESSEQUAL.
std::uint32_t compare_of(D3DCMPFUNC compare)
{
    return compare >= D3DCMP_NEVER && compare <= D3DCMP_ALWAYS
               ? static_cast<std::uint32_t>(compare)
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
    if (width <= 0 || height <= 0 || !plan_steps(width, height, a, b, state.last_pixel, axes, w)) {
        return false;
    }
    // Every field written (no padding to leave undefined), rather than the whole zeroed
    // first, which costs a slow string store per line.
    line.walk = w;
    line.r0 = a.r;
    line.g0 = a.g;
    line.b0 = a.b;
    line.dr = state.flat ? 0.0f : b.r - a.r;
    line.dg = state.flat ? 0.0f : b.g - a.g;
    line.db = state.flat ? 0.0f : b.b - a.b;
    line.z0 = a.z;
    line.z_delta = b.z - a.z;
    line.solid = pack_colour(a.r, a.g, a.b);
    line.z = 0;
    line.dz = 0;
    std::uint32_t flags = axes.x_major ? PlannedLine::kXMajor : 0u;
    flags |= line.dr != 0.0f || line.dg != 0.0f || line.db != 0.0f ? PlannedLine::kSmooth : 0u;
    if (state.depth_test) {
        flags |=
            PlannedLine::kDepthTest | (compare_of(state.compare) << PlannedLine::kCompareShift);
        flags |= state.depth_write ? PlannedLine::kDepthWrite : 0u;
        Depth d;
        if (fixed_depth(shade_of(line), w, d)) {
            line.z = d.z;
            line.dz = d.dz;
            flags |= PlannedLine::kFixedDepth | (d.inside ? PlannedLine::kDepthInside : 0u);
        }
    }
    line.flags = flags;
    return true;
}

// The piece inside the box starts `first` steps into the walk: its depth is the walk's
// moved on exactly, and its line parameter is stepped there one step at a time, as the
// loops step it, so that every pixel gets the bits it gets when the line is drawn whole.
// Moved to the canvas's origin, the walk's minor coordinate ceil(numerator / D) moves by
// a whole number when the numerator moves by a multiple of D.
void draw_planned(const Canvas& canvas, const PlannedLine& line, const PixelBox& box, int origin_x,
                  int origin_y)
{
    const bool x_major = (line.flags & PlannedLine::kXMajor) != 0;
    const Axes axes = axes_of(canvas.width, canvas.height, x_major);
    const AxisRect inside = x_major ? AxisRect{box.left, box.right, box.top, box.bottom}
                                    : AxisRect{box.top, box.bottom, box.left, box.right};
    i64 first = 0;
    i64 count = 0;
    if (canvas.colour == nullptr || !steps_inside(line.walk, inside, first, count)) {
        return;
    }
    Walk w = line.walk;
    w.major += first * w.major_step - (x_major ? origin_x : origin_y);
    w.numerator += first * w.step - i64{x_major ? origin_y : origin_x} * w.denominator;
    w.count = count;
    const bool smooth = (line.flags & PlannedLine::kSmooth) != 0;
    if (smooth || (line.flags & PlannedLine::kFixedDepth) == 0) {
        for (i64 i = 0; i < first; ++i) {
            w.t += w.dt;
        }
    }
    const Depth d{line.z + first * line.dz, line.dz, (line.flags & PlannedLine::kDepthInside) != 0};
    if (smooth) {
        draw_walk<true>(canvas, axes, w, shade_of(line), d, line.flags);
    } else {
        draw_walk<false>(canvas, axes, w, shade_of(line), d, line.flags);
    }
}

void draw_line(const Canvas& canvas, const ScreenVertex& a, const ScreenVertex& b,
               const LineState& state)
{
    PlannedLine line;
    if (plan_line(canvas.width, canvas.height, a, b, state, line)) {
        draw_planned(canvas, line, {0, 0, canvas.width, canvas.height});
    }
}

} // namespace standin::d3d9
