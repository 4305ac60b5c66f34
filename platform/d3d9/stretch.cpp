// Nearest sampling with pixel centres: destination x takes source
// floor((x + 1/2)·sw/dw) = floor((2x + 1)·sw / (2·dw)), and y likewise. The source column
// of each destination column is worked out once per pair of widths and kept (so a stretch
// allocates only when the sizes change), with the runs of columns that take neighbouring
// source columns, which are copied whole: into a client a little smaller or larger than the
// back buffer, as under a window manager's frame, nearly every row is a few long runs. A
// destination row that takes the same source row as the one above is a copy of it.
#include "d3d9/stretch.h"

#include "d3d9/walk.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace standin::d3d9 {
namespace {

struct Columns {
    std::vector<std::uint32_t> source; // per destination column
    // Per destination column x: how many columns from x on take source columns one apart.
    std::vector<std::uint32_t> run;
    std::int64_t source_width = 0; // the source width they were made for
};

constexpr std::int64_t kCopiedRun = 8; // runs at least this long are copied, not gathered

Columns& columns()
{
    static Columns kept;
    return kept;
}

// The table for the pair of widths; null when it cannot be had.
const Columns* source_columns(std::int64_t sw, std::int64_t dw)
{
    Columns& c = columns();
    const auto n = static_cast<std::size_t>(dw);
    if (c.source.size() != n || c.source_width != sw) {
        try {
            c.source.resize(n);
            c.run.resize(n);
        } catch (const std::bad_alloc&) {
            c.source.clear();
            c.run.clear();
            c.source_width = 0;
            return nullptr;
        }
        for (std::size_t x = 0; x < n; ++x) {
            c.source[x] =
                static_cast<std::uint32_t>((2 * static_cast<std::int64_t>(x) + 1) * sw / (2 * dw));
        }
        c.run[n - 1] = 1;
        for (std::size_t x = n - 1; x-- > 0;) {
            c.run[x] = c.source[x + 1] == c.source[x] + 1 ? c.run[x + 1] + 1 : 1;
        }
        c.source_width = sw;
    }
    return &c;
}

// Twice as wide: destination x takes source floor((2x + 1) / 4) = x / 2, so each source
// pixel comes twice; four of them at a time where there is SSE2.
void double_row(const std::uint32_t* from, std::uint32_t* to, std::int64_t x0, std::int64_t x1)
{
    std::int64_t x = x0;
    if ((x & 1) != 0 && x < x1) {
        to[x] = from[x >> 1];
        ++x;
    }
#if defined(__SSE2__)
    for (; x + 8 <= x1; x += 8) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + (x >> 1)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_unpacklo_epi32(four, four));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x + 4), _mm_unpackhi_epi32(four, four));
    }
#endif
    for (; x < x1; ++x) {
        to[x] = from[x >> 1];
    }
}

// Columns [x0, x1) of one destination row: a copy when the widths match, twice each pixel
// when the destination is twice as wide, else through the column table, a run of
// neighbouring source columns at a time, or (when the table could not be had) stepping the
// source column exactly without dividing per pixel.
void stretch_row(const std::uint32_t* from, std::int64_t sw, std::uint32_t* to, std::int64_t dw,
                 std::int64_t x0, std::int64_t x1, const Columns* table)
{
    if (sw == dw) {
        std::memcpy(to + x0, from + x0, static_cast<std::size_t>(x1 - x0) * 4);
        return;
    }
    if (dw == 2 * sw) {
        double_row(from, to, x0, x1);
        return;
    }
    if (table != nullptr) {
        const std::uint32_t* source = table->source.data();
        const std::uint32_t* run = table->run.data();
        for (std::int64_t x = x0; x < x1;) {
            const std::int64_t n = std::min<std::int64_t>(run[x], x1 - x);
            if (n >= kCopiedRun) {
                std::memcpy(to + x, from + source[x], static_cast<std::size_t>(n) * 4);
            } else {
                for (std::int64_t k = x; k < x + n; ++k) {
                    to[k] = from[source[k]];
                }
            }
            x += n;
        }
        return;
    }
    // sx = quotient of (2x + 1)·sw by 2·dw; the numerator grows by 2·sw per pixel.
    const std::int64_t divisor = 2 * dw;
    const std::int64_t step = sw / dw;
    const std::int64_t step_rest = (2 * sw) % divisor;
    std::int64_t sx = (2 * x0 + 1) * sw / divisor;
    std::int64_t rest = (2 * x0 + 1) * sw % divisor;
    for (std::int64_t x = x0; x < x1; ++x) {
        to[x] = from[sx];
        sx += step;
        rest += step_rest;
        if (rest >= divisor) {
            rest -= divisor;
            ++sx;
        }
    }
}

// The first destination index whose source index is at least s: floor((2d + 1)·n / (2·m))
// >= s exactly when (2d + 1)·n >= 2·m·s.
int first_sampling(std::int64_t s, std::int64_t n, std::int64_t m)
{
    return static_cast<int>(std::clamp<std::int64_t>(ceil_div(2 * m * s - n, 2 * n), 0, m));
}

std::uint32_t* row_of(const PixelRect& r, std::int64_t y)
{
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(r.pixels) +
                                            y * r.pitch);
}

} // namespace

PixelBox stretched_box(const PixelBox& box, int sw, int sh, int dw, int dh)
{
    return {first_sampling(box.left, sw, dw), first_sampling(box.top, sh, dh),
            first_sampling(box.right, sw, dw), first_sampling(box.bottom, sh, dh)};
}

void stretch_box(const PixelRect& source, const PixelRect& destination, const PixelBox& box)
{
    if (source.pixels == nullptr || destination.pixels == nullptr || source.width <= 0 ||
        source.height <= 0 || destination.width <= 0 || destination.height <= 0) {
        return;
    }
    const std::int64_t sw = source.width;
    const std::int64_t dw = destination.width;
    const std::int64_t sh = source.height;
    const std::int64_t dh = destination.height;
    const PixelBox to =
        stretched_box(box, source.width, source.height, destination.width, destination.height);
    if (to.left >= to.right || to.top >= to.bottom) {
        return;
    }
    const bool whole = to.left == 0 && to.top == 0 && to.right == dw && to.bottom == dh;
    if (whole && sw == dw && sh == dh && source.pitch == sw * 4 && destination.pitch == dw * 4) {
        // One copy of the whole image: row by row, memcpy can take a path that is ten
        // times slower when source and destination share their offset within a page.
        std::memcpy(destination.pixels, source.pixels, static_cast<std::size_t>(dw * dh) * 4);
        return;
    }
    const Columns* table = sw == dw ? nullptr : source_columns(sw, dw);
    const auto bytes = static_cast<std::size_t>(to.right - to.left) * 4;
    std::int64_t previous = -1;
    for (std::int64_t y = to.top; y < to.bottom; ++y) {
        const std::int64_t sy = (2 * y + 1) * sh / (2 * dh);
        std::uint32_t* row = row_of(destination, y);
        if (sy == previous) {
            std::memcpy(row + to.left, row_of(destination, y - 1) + to.left, bytes);
        } else {
            stretch_row(row_of(source, sy), sw, row, dw, to.left, to.right, table);
        }
        previous = sy;
    }
}

void stretch(const PixelRect& source, const PixelRect& destination)
{
    stretch_box(source, destination, {0, 0, source.width, source.height});
}

} // namespace standin::d3d9
