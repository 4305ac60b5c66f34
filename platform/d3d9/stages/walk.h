// Inside the device stand-in: the walk of one line of DrawPrimitive over the render
// target, step by step along its major axis, in exact integer arithmetic (setup.cpp plans it
// by the line rules). A walk can be cut to any rectangle of pixels: the steps
// inside form one run, since both coordinates move monotonically along it.
#pragma once

#include "d3d9/int.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace standin::d3d9 {

// Where the major and minor axes lie in a buffer of width x height elements.
struct Axes {
    bool x_major;
    i64 major_limit; // pixels along the major axis of the buffer
    i64 minor_limit;
    std::ptrdiff_t major_stride;
    std::ptrdiff_t minor_stride;
};

inline Axes axes_of(int width, int height, bool x_major)
{
    return x_major ? Axes{true, width, height, 1, width} : Axes{false, height, width, width, 1};
}

// The pixels of one line as a walk of count steps along the major axis: at step i the
// major coordinate is major + i·major_step and the minor one ceil((numerator + i·step) / D),
// D > 0. The loops keep that quotient with an error term, so they step exactly and never
// divide; a step of the numerator is at most D, so the minor coordinate moves by at most one.
// Eight 8-byte fields and no padding, so that walks compare byte for byte.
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

inline i64 minor_at(const Walk& w, i64 i)
{
    return ceil_div(w.numerator + i * w.step, w.denominator);
}

// Drops the first n steps.
inline void skip(Walk& w, i64 n)
{
    w.count -= n;
    w.major += n * w.major_step;
    w.numerator += n * w.step;
    w.t += static_cast<double>(n) * w.dt;
}

// The least i with n + i·s >= v, and the greatest i with n + i·s <= v, for s > 0: the
// quotient estimated in double (truncated) and made exact by comparing, which is much
// cheaper than a 64-bit division. |v - n| stays below 2^53.
inline i64 first_at_least(i64 n, i64 s, i64 v)
{
    i64 i = static_cast<i64>(static_cast<double>(v - n) / static_cast<double>(s));
    while (n + i * s < v) {
        ++i;
    }
    while (n + (i - 1) * s >= v) {
        --i;
    }
    return i;
}
inline i64 last_at_most(i64 n, i64 s, i64 v)
{
    i64 i = static_cast<i64>(static_cast<double>(v - n) / static_cast<double>(s));
    while (n + i * s > v) {
        --i;
    }
    while (n + (i + 1) * s <= v) {
        ++i;
    }
    return i;
}

// The steps [first, last] of w whose minor coordinate lies in [lo, hi). The minor
// coordinate is monotonic, so they are one run of steps:
//   lo <= minor < hi  <=>  (lo - 1)·D < numerator + i·step <= (hi - 1)·D.
// False when there are none.
inline bool minor_steps(const Walk& w, i64 lo, i64 hi, i64& first, i64& last)
{
    const i64 low = (lo - 1) * w.denominator + 1;
    const i64 high = (hi - 1) * w.denominator;
    const i64 n = w.numerator;
    const i64 s = w.step;
    first = 0;
    last = w.count - 1;
    const i64 end = n + last * s;
    if (s >= 0 ? n >= low && end <= high : n <= high && end >= low) {
        return true; // both ends inside, so all between
    }
    if (s > 0) {
        first = std::max(first, first_at_least(n, s, low));
        last = std::min(last, last_at_most(n, s, high));
    } else if (s < 0) {
        first = std::max(first, first_at_least(-n, -s, -high));
        last = std::min(last, last_at_most(-n, -s, -low));
    } else if (n < low || n > high) {
        return false;
    }
    return first <= last;
}

// The steps [first, last] of w whose major coordinate lies in [lo, hi); false when none.
inline bool major_steps(const Walk& w, i64 lo, i64 hi, i64& first, i64& last)
{
    first = w.major_step > 0 ? lo - w.major : w.major - (hi - 1);
    last = w.major_step > 0 ? hi - 1 - w.major : w.major - lo;
    first = std::max<i64>(first, 0);
    last = std::min(last, w.count - 1);
    return first <= last;
}

// Keeps only the steps whose minor coordinate lies in [0, limit), so the loops need no
// bounds check.
inline bool keep_minor_inside(Walk& w, i64 limit)
{
    i64 first = 0;
    i64 last = 0;
    if (!minor_steps(w, 0, limit, first, last)) {
        return false;
    }
    skip(w, first);
    w.count = last - first + 1;
    return true;
}

// A rectangle of pixels in the axes of a walk: major in [major_lo, major_hi), minor in
// [minor_lo, minor_hi).
struct AxisRect {
    i64 major_lo, major_hi, minor_lo, minor_hi;
};

// The steps [first, first + count) of w inside the rectangle; false when none.
inline bool steps_inside(const Walk& w, const AxisRect& r, i64& first, i64& count)
{
    i64 major_first = 0;
    i64 major_last = 0;
    if (!major_steps(w, r.major_lo, r.major_hi, major_first, major_last)) {
        return false;
    }
    Walk part = w;
    part.numerator += major_first * w.step;
    part.count = major_last - major_first + 1;
    i64 minor_first = 0;
    i64 minor_last = 0;
    if (!minor_steps(part, r.minor_lo, r.minor_hi, minor_first, minor_last)) {
        return false;
    }
    first = major_first + minor_first;
    count = minor_last - minor_first + 1;
    return true;
}

// The ceiling of a value far inside the range of i64, without a call.
inline i64 ceiling(double v)
{
    const auto t = static_cast<i64>(v);
    return t + (static_cast<double>(t) < v ? 1 : 0);
}

// A box around every pixel of the walk, which lies inside [0, minor_limit) on the minor
// axis. The minor coordinate is ceil((numerator + i·step) / D), worked out in double and
// widened by kSlack as in for_each_tile.
inline AxisRect walk_bounds(const Walk& w, i64 minor_limit)
{
    constexpr double kSlack = 1.0 / 64.0;
    const double per_d = 1.0 / static_cast<double>(w.denominator);
    const double a = static_cast<double>(w.numerator) * per_d;
    const double b = static_cast<double>(w.numerator + (w.count - 1) * w.step) * per_d;
    const i64 end = w.major + (w.count - 1) * w.major_step;
    return {std::min(w.major, end), std::max(w.major, end) + 1,
            std::clamp<i64>(ceiling(std::min(a, b) - kSlack), 0, minor_limit - 1),
            std::clamp<i64>(ceiling(std::max(a, b) + kSlack), 0, minor_limit - 1) + 1};
}

// Calls f(major_tile, minor_tile_first, minor_tile_last) for the tiles of 2^shift pixels
// square that the walk's pixels fall in, one call per column of tiles along the major
// axis: within one such column the minor coordinate runs from its value at the first
// step there to its value at the last. Worked out in double rather than by dividing, the
// quotient (numerator + i·step) / D is off by far less than kSlack, so widening by kSlack
// keeps every pixel's tile; a tile next to one the line lights may be named too, where
// the line passes within kSlack of its edge. The walk lies inside [0, minor_limit).
template <typename F> void for_each_tile(const Walk& w, int shift, i64 minor_limit, F f)
{
    constexpr double kSlack = 1.0 / 64.0;
    const double per_d = 1.0 / static_cast<double>(w.denominator);
    const auto tile_of = [&](double v) {
        return std::clamp<i64>(ceiling(v), 0, minor_limit - 1) >> shift;
    };
    const i64 size = i64{1} << shift;
    for (i64 i = 0; i < w.count;) {
        const i64 m = w.major + i * w.major_step;
        const i64 tile = m >> shift;
        const i64 left_in_tile = w.major_step > 0 ? ((tile + 1) << shift) - 1 - m : m - tile * size;
        const i64 last = std::min(w.count - 1, i + left_in_tile);
        const double a = static_cast<double>(w.numerator + i * w.step) * per_d;
        const double b = static_cast<double>(w.numerator + last * w.step) * per_d;
        f(tile, tile_of(std::min(a, b) - kSlack), tile_of(std::max(a, b) + kSlack));
        i = last + 1;
    }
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

} // namespace standin::d3d9
