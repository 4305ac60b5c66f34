// The inner loops of the rasterize stage: one pixel per step along a line's major axis, in
// the exact integer walk of walk.h (setup.cpp has the line rules the walk follows). Colour
// and depth are linear in the major coordinate between the snapped endpoints.
#include "d3d9/stages/rasterize.h"

#include "d3d9/stages/depth_tests.h"
#include "d3d9/stages/row_run.h"

#include <cstddef>
#include <type_traits>

namespace standin::d3d9 {
namespace {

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

// Depth along the walk in the fixed point setup.cpp plans it in: z·65535 + 1/2 with 32
// fraction bits, stepped by a constant.
struct Depth {
    i64 z = 0;
    i64 dz = 0;
    bool inside = false; // both ends, hence every step, in [0, 65535]
};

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

} // namespace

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

} // namespace standin::d3d9
