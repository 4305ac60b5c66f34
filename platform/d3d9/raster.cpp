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
#include <type_traits>

namespace standin::d3d9 {
namespace {

using i64 = std::int64_t;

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

// Where the major and minor axes lie in the canvas.
struct Axes {
    bool x_major;
    i64 major_limit; // pixels along the major axis of the canvas
    i64 minor_limit;
    std::ptrdiff_t major_stride;
    std::ptrdiff_t minor_stride;
};

Axes axes_of(const Canvas& canvas, bool x_major)
{
    return x_major ? Axes{true, canvas.width, canvas.height, 1, canvas.width}
                   : Axes{false, canvas.height, canvas.width, canvas.width, 1};
}

// The pixels of one line as a walk of count steps along the major axis: at step i the
// major coordinate is major + i·major_step and the minor one ceil((numerator + i·step) / D),
// D > 0. The loops keep that quotient with an error term, so they step exactly and never
// divide; a step of the numerator is at most D, so the minor coordinate moves by at most one.
struct Walk {
    i64 count = 0;
    i64 major = 0;
    i64 major_step = 1; // +1 or -1
    i64 numerator = 0;
    i64 step = 0;
    i64 denominator = 1;
    double t = 0.0; // line parameter (0 at a, 1 at b) at step 0
    double dt = 0.0;
};

i64 minor_at(const Walk& w, i64 i)
{
    return ceil_div(w.numerator + i * w.step, w.denominator);
}

// Drops the first n steps.
void skip(Walk& w, i64 n)
{
    w.count -= n;
    w.major += n * w.major_step;
    w.numerator += n * w.step;
    w.t += static_cast<double>(n) * w.dt;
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

// Keeps only the steps whose minor coordinate lies in [0, limit), so the loops need no
// bounds check. The minor coordinate is monotonic, so they are one run of steps:
// 0 <= minor < limit  <=>  1 - D <= numerator + i·step <= (limit - 1)·D.
bool keep_minor_inside(Walk& w, i64 limit)
{
    if (w.step >= 0 ? w.numerator > -w.denominator &&
                          w.numerator + (w.count - 1) * w.step <= (limit - 1) * w.denominator
                    : w.numerator <= (limit - 1) * w.denominator &&
                          w.numerator + (w.count - 1) * w.step > -w.denominator) {
        return true; // both ends inside, so all between
    }
    const i64 low = 1 - w.denominator;
    const i64 high = (limit - 1) * w.denominator;
    const i64 n = w.numerator;
    const i64 s = w.step;
    i64 first = 0;
    i64 last = w.count - 1;
    if (s > 0) {
        first = std::max(first, ceil_div(low - n, s));
        last = std::min(last, floor_div(high - n, s));
    } else if (s < 0) {
        first = std::max(first, ceil_div(n - high, -s));
        last = std::min(last, floor_div(n - low, -s));
    } else if (n < low || n > high) {
        return false;
    }
    if (first > last) {
        return false;
    }
    skip(w, first);
    w.count = last - first + 1;
    return true;
}

// The walk as runs: steps on which the minor coordinate stays put, each run leaving it by
// move (+1 or -1) for the next. With s = |step| and u the error left before the minor
// coordinate moves (it falls by s per step and the move comes once it would go negative),
// a run from u holds 1 + floor(u / s) steps. After the first, every run holds floor(D / s)
// or one more, as a second error term says, so only setting up the line divides.
class Runs {
public:
    explicit Runs(const Walk& w) : minor(minor_at(w, 0)), left_(w.count), length_(w.count)
    {
        const i64 d = w.denominator;
        const i64 e = minor * d - w.numerator; // in [0, D)
        move = w.step < 0 ? -1 : 1;
        s_ = w.step < 0 ? -w.step : w.step;
        if (s_ == 0) {
            return; // one run: the minor coordinate never moves
        }
        const i64 u = w.step < 0 ? d - 1 - e : e;
        length_ = 1 + u / s_;
        v_ = u % s_;
        whole_ = d / s_;
        rest_ = d % s_;
    }

    // The length of the next run, 0 once the walk is done.
    i64 next()
    {
        const i64 n = std::min(length_, left_);
        left_ -= n;
        const bool longer = v_ + rest_ >= s_;
        length_ = whole_ + (longer ? 1 : 0);
        v_ += rest_ - (longer ? s_ : 0);
        return n;
    }

    i64 minor;    // of the first run
    i64 move = 1; // from one run to the next

private:
    i64 left_;
    i64 length_;
    i64 s_ = 0;
    i64 v_ = 0; // the error where the current run ends, in [0, s)
    i64 whole_ = 0;
    i64 rest_ = 0;
};

// Adds the box around the walk's pixels to the span set: its steps along the major axis,
// and on the minor axis from ceil(q(0)) to ceil(q(last)), q(i) = (numerator + i·step) / D
// being linear in i. Worked out in double, q is off by far less than kSlack, so widening
// by kSlack before rounding outwards keeps every pixel inside; the box is at most a pixel
// wider than the line's.
void mark(RowSpans& spans, const Axes& axes, const Walk& w)
{
    constexpr double kSlack = 1.0 / 64.0;
    const double per_d = 1.0 / static_cast<double>(w.denominator);
    const i64 last = w.count - 1;
    const auto q = [&](i64 i) { return static_cast<double>(w.numerator + i * w.step) * per_d; };
    const double low = std::min(q(0), q(last)) - kSlack;
    const double high = std::max(q(0), q(last)) + kSlack;
    // floor and ceil by truncating: the values are far inside the range of i64, and this is
    // much cheaper than std::floor on the baseline instruction set.
    i64 minor_lo = static_cast<i64>(low);
    i64 minor_hi = static_cast<i64>(high);
    minor_lo -= static_cast<double>(minor_lo) > low ? 1 : 0;
    minor_hi += static_cast<double>(minor_hi) < high ? 1 : 0;
    const auto minor_first = static_cast<int>(std::clamp<i64>(minor_lo, 0, axes.minor_limit - 1));
    const auto minor_last = static_cast<int>(std::clamp<i64>(minor_hi, 0, axes.minor_limit - 1));
    const i64 major_end = w.major + last * w.major_step;
    const auto major_first = static_cast<int>(std::min(w.major, major_end));
    const auto major_last = static_cast<int>(std::max(w.major, major_end));
    if (axes.x_major) {
        spans.add(minor_first, minor_last, major_first, major_last + 1);
    } else {
        spans.add(major_first, major_last, minor_first, minor_last + 1);
    }
}

// Colour and depth at the two ends.
struct Shade {
    float r0, g0, b0, dr, dg, db;
    double z0, dz;
    std::uint32_t solid; // the colour when it does not vary
    std::uint32_t top;   // the top byte the canvas wants

    std::uint32_t at(double t) const
    {
        const float f = static_cast<float>(t);
        return (pack_colour(r0 + f * dr, g0 + f * dg, b0 + f * db) & 0x00FFFFFFu) | top;
    }
};

Shade make_shade(const ScreenVertex& a, const ScreenVertex& b, bool flat, std::uint32_t top)
{
    Shade s{};
    s.top = top;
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
    s.solid = (pack_colour(a.r, a.g, a.b) & 0x00FFFFFFu) | top;
    return s;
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

// Fixed-point depth when it fits; else pixel by pixel with the depth worked out in double
// (only lines whose depth runs far outside 0..1, which the clip stage does not produce).
template <typename Test, bool Smooth>
void trace(const Canvas& canvas, const Axes& axes, Walk w, const Shade& shade, bool depth_write,
           Test test)
{
    Depth d;
    if (std::is_same_v<Test, NoDepth> || fixed_depth(shade, w, d)) {
        if (d.inside || std::is_same_v<Test, NoDepth>) {
            run<Test, Smooth, false>(canvas, axes, w, shade, d, depth_write, test);
        } else {
            run<Test, Smooth, true>(canvas, axes, w, shade, d, depth_write, test);
        }
        return;
    }
    for (; w.count > 0; skip(w, 1)) {
        Walk one = w;
        one.count = 1;
        d = {i64{quantise_depth(shade.z0 + w.t * shade.dz)} * (i64{1} << 32), 0, true};
        run<Test, Smooth, false>(canvas, axes, one, shade, d, depth_write, test);
    }
}

template <bool Smooth>
void run_with(const Canvas& canvas, const Axes& axes, const Walk& w, const Shade& shade,
              const LineState& state)
{
    if (!state.depth_test || canvas.depth == nullptr) {
        trace<NoDepth, Smooth>(canvas, axes, w, shade, false, NoDepth{});
        return;
    }
    const bool write = state.depth_write;
    switch (state.compare) {
    case D3DCMP_NEVER:
        return trace<Never, Smooth>(canvas, axes, w, shade, write, Never{});
    case D3DCMP_LESS:
        return trace<Less, Smooth>(canvas, axes, w, shade, write, Less{});
    case D3DCMP_EQUAL:
        return trace<Equal, Smooth>(canvas, axes, w, shade, write, Equal{});
    case D3DCMP_GREATER:
        return trace<Greater, Smooth>(canvas, axes, w, shade, write, Greater{});
    case D3DCMP_NOTEQUAL:
        return trace<NotEqual, Smooth>(canvas, axes, w, shade, write, NotEqual{});
    case D3DCMP_GREATEREQUAL:
        return trace<GreaterEqual, Smooth>(canvas, axes, w, shade, write, GreaterEqual{});
    case D3DCMP_ALWAYS:
        return trace<Always, Smooth>(canvas, axes, w, shade, write, Always{});
    default:
        return trace<LessEqual, Smooth>(canvas, axes, w, shade, write, LessEqual{});
    }
}

// Where the line may write depths gets recorded before it is drawn.
void mark_depth(const Canvas& canvas, const Axes& axes, const Walk& w, const LineState& state)
{
    const bool writes_depth = state.depth_test && state.depth_write && canvas.depth != nullptr;
    if (writes_depth && canvas.depth_dirty != nullptr) {
        mark(*canvas.depth_dirty, axes, w);
    }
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
    const Axes axes = axes_of(canvas, std::llabs(x1 - x0) >= std::llabs(y1 - y0));
    Walk w;
    bool visible = false;
    if (x0 == x1 && y0 == y1) {
        visible = state.last_pixel && plan_point(x0, y0, axes, w);
    } else {
        visible = axes.x_major ? plan_walk(x0, y0, x1, y1, state.last_pixel, axes, w)
                               : plan_walk(y0, x0, y1, x1, state.last_pixel, axes, w);
    }
    if (!visible || !keep_minor_inside(w, axes.minor_limit)) {
        return;
    }
    mark_depth(canvas, axes, w, state);
    const Shade shade = make_shade(a, b, state.flat, canvas.top);
    const bool smooth = shade.dr != 0.0f || shade.dg != 0.0f || shade.db != 0.0f;
    if (smooth) {
        run_with<true>(canvas, axes, w, shade, state);
    } else {
        run_with<false>(canvas, axes, w, shade, state);
    }
}

} // namespace standin::d3d9
