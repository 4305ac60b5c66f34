// Bilinear filtering with pixel centres, as the platform's runtime presents a back buffer
// into a client area of another size. Destination column x samples the source at
// u = (x + 1/2)·sw/dw - 1/2, kept inside [0, sw - 1] (the edges clamped) and rounded to
// 1/256 of a pixel, halves up: U = 256·i + f, and the pixel mixes source columns i and
// i + 1 with the weights 256 - f and f, each byte rounded to nearest; rows first, then the
// two filtered rows of y alike. In integers,
//   U = floor((256·(2x + 1)·sw - 255·dw) / (2·dw)), clamped to [0, 256·(sw - 1)],
// so where the sizes match U = 256·x: a plain copy. The taps of each destination column
// are worked out once per pair of widths and kept (a stretch allocates only when the sizes
// change), with two rows filtered along x, which the rows of a stretch to a larger height
// share; a destination row with the same taps as the one above is a copy of it.
#include "d3d9/stages/stretch.h"

#include "d3d9/int.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace standin::d3d9 {
namespace {

constexpr std::int64_t kSteps = 256; // of a source pixel, in a tap's position

// Where one destination index samples: source index i and the weight f of the next one,
// 0..255, which is i + 1 where the weight is not 0 and i itself where it is (so that the
// loops need not ask, and never read past the edge).
struct Tap {
    std::uint32_t index;
    std::uint32_t next;
    std::uint32_t weight;
    bool operator==(const Tap&) const = default;
};

// The tap of destination index d when n source pixels are stretched over m.
Tap tap_at(std::int64_t d, std::int64_t n, std::int64_t m)
{
    const std::int64_t u = floor_div(kSteps * (2 * d + 1) * n - 255 * m, 2 * m);
    const std::int64_t at = std::clamp<std::int64_t>(u, 0, kSteps * (n - 1));
    const auto index = static_cast<std::uint32_t>(at / kSteps);
    const auto weight = static_cast<std::uint32_t>(at % kSteps);
    return {index, weight == 0 ? index : index + 1, weight};
}

// (a·(256 - f) + b·f + 128) / 256 in each byte, two bytes at a time: a byte times at most
// 256 stays inside its 16-bit lane.
inline std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t f)
{
    const std::uint32_t g = 256 - f;
    const std::uint32_t low = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f + 0x00800080u) >> 8);
    const std::uint32_t high =
        ((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f + 0x00800080u;
    return (low & 0x00FF00FFu) | (high & 0xFF00FF00u);
}

#if defined(__SSE2__)
// The same in 16-bit lanes, one byte each, with the weight of q in each lane: a byte times
// at most 256, and the sum with its rounding half, stay below 2^16.
inline __m128i mix_lanes(__m128i p, __m128i q, __m128i f)
{
    const __m128i g = _mm_sub_epi16(_mm_set1_epi16(256), f);
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(p, g), _mm_mullo_epi16(q, f));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
}

// Four pixels p and q mixed, the first two with the weights in lanes 0..3 and 4..7 of
// `low`, the last two with those of `high`.
inline __m128i mix_four(__m128i p, __m128i q, __m128i low, __m128i high)
{
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(
        mix_lanes(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(q, zero), low),
        mix_lanes(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(q, zero), high));
}
#endif

// Columns [x0, x1) of two rows mixed with the weight f of the second, four pixels at a
// time where there is SSE2.
void mix_rows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* to, std::uint32_t f,
              std::int64_t x0, std::int64_t x1)
{
    std::int64_t x = x0;
#if defined(__SSE2__)
    const __m128i weight = _mm_set1_epi16(static_cast<short>(f));
    for (; x + 4 <= x1; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), mix_four(p, q, weight, weight));
    }
#endif
    for (; x < x1; ++x) {
        to[x] = mix(a[x], b[x], f);
    }
}

// The taps of every destination column for a pair of widths, apart (the source index,
// the one mixed in and its weight), and two rows of that width filtered along x (rows[k]
// holds source row `filtered[k]`, -1 for none).
struct Kept {
    std::vector<std::uint32_t> index;
    std::vector<std::uint32_t> next;
    std::vector<std::uint16_t> weight;
    std::vector<std::uint32_t> rows[2];
    std::int64_t source_width = 0;
    std::int64_t filtered[2] = {-1, -1};
};

// Columns [x0, x1) of a source row filtered along x by the kept taps, four pixels at a
// time where there is SSE2: each gathered from its two source pixels or, where the four
// take neighbouring source pixels (a client a little smaller or larger than the back
// buffer, as under a window manager's frame, is mostly such runs), loaded together. From
// column to column the source index grows by some whole number or one more, so it grows by
// 1 each time exactly when it grows by 3 over the four; a pixel of weight 0 then reads the
// next source pixel too, unused, which is there unless the four reach the last one.
void filter_columns(const std::uint32_t* from, std::uint32_t* to, const Kept& k, std::int64_t x0,
                    std::int64_t x1)
{
    const std::uint32_t* index = k.index.data();
    const std::uint32_t* next = k.next.data();
    const std::uint16_t* weight = k.weight.data();
    std::int64_t x = x0;
#if defined(__SSE2__)
    const auto gather = [from](const std::uint32_t* at) {
        return _mm_set_epi32(static_cast<int>(from[at[3]]), static_cast<int>(from[at[2]]),
                             static_cast<int>(from[at[1]]), static_cast<int>(from[at[0]]));
    };
    const auto last = static_cast<std::uint32_t>(k.source_width - 1);
    for (; x + 4 <= x1; x += 4) {
        const __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weight + x));
        const __m128i pairs = _mm_unpacklo_epi16(w, w); // w0 w0 w1 w1 w2 w2 w3 w3
        const __m128i low = _mm_unpacklo_epi32(pairs, pairs);
        const __m128i high = _mm_unpackhi_epi32(pairs, pairs);
        const std::uint32_t i = index[x];
        const bool run = index[x + 3] == i + 3 && i + 3 < last;
        const __m128i p =
            run ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)) : gather(index + x);
        const __m128i q = run ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 1))
                              : gather(next + x);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), mix_four(p, q, low, high));
    }
#endif
    for (; x < x1; ++x) {
        to[x] = mix(from[index[x]], from[next[x]], weight[x]);
    }
}

Kept& kept()
{
    static Kept kept;
    return kept;
}

// The taps for the pair of widths; null when they cannot be had.
Kept* taps_for(std::int64_t sw, std::int64_t dw)
{
    Kept& k = kept();
    const auto n = static_cast<std::size_t>(dw);
    if (k.index.size() != n || k.source_width != sw) {
        try {
            k.index.resize(n);
            k.next.resize(n);
            k.weight.resize(n);
            k.rows[0].resize(n);
            k.rows[1].resize(n);
        } catch (const std::bad_alloc&) {
            k = Kept{};
            return nullptr;
        }
        for (std::size_t x = 0; x < n; ++x) {
            const Tap t = tap_at(static_cast<std::int64_t>(x), sw, dw);
            k.index[x] = t.index;
            k.next[x] = t.next;
            k.weight[x] = static_cast<std::uint16_t>(t.weight);
        }
        k.source_width = sw;
    }
    k.filtered[0] = k.filtered[1] = -1;
    return &k;
}

std::uint32_t* row_of(const PixelRect& r, std::int64_t y)
{
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(r.pixels) +
                                            y * r.pitch);
}

// Columns [x0, x1) of source row y filtered along x: the source row itself where the
// widths match, else a kept row, filtered now unless it holds y already. `keep` is the
// other row the caller needs, which stays.
const std::uint32_t* filtered_row(const PixelRect& source, std::int64_t y, std::int64_t keep,
                                  Kept* k, std::int64_t x0, std::int64_t x1)
{
    if (k == nullptr) {
        return row_of(source, y);
    }
    for (int i = 0; i < 2; ++i) {
        if (k->filtered[i] == y) {
            return k->rows[i].data();
        }
    }
    const int slot = k->filtered[0] == keep ? 1 : 0;
    std::uint32_t* to = k->rows[slot].data();
    filter_columns(row_of(source, y), to, *k, x0, x1);
    k->filtered[slot] = y;
    return to;
}

// One destination row from the one or two filtered rows its tap names.
void stretch_row(const PixelRect& source, std::uint32_t* to, const Tap& tap, Kept* k,
                 std::int64_t x0, std::int64_t x1)
{
    const std::int64_t y = tap.index;
    const std::uint32_t* a = filtered_row(source, y, y + 1, k, x0, x1);
    if (tap.weight == 0) {
        std::memcpy(to + x0, a + x0, static_cast<std::size_t>(x1 - x0) * 4);
        return;
    }
    const std::uint32_t* b = filtered_row(source, y + 1, y, k, x0, x1);
    mix_rows(a, b, to, tap.weight, x0, x1);
}

// Without kept taps (memory ran out): each pixel from its four source pixels.
void stretch_slowly(const PixelRect& source, const PixelRect& destination, const PixelBox& to)
{
    for (std::int64_t y = to.top; y < to.bottom; ++y) {
        const Tap ty = tap_at(y, source.height, destination.height);
        const std::uint32_t* a = row_of(source, ty.index);
        const std::uint32_t* b = row_of(source, ty.next);
        for (std::int64_t x = to.left; x < to.right; ++x) {
            const Tap tx = tap_at(x, source.width, destination.width);
            row_of(destination, y)[x] = mix(mix(a[tx.index], a[tx.next], tx.weight),
                                            mix(b[tx.index], b[tx.next], tx.weight), ty.weight);
        }
    }
}

// The first destination index whose tap reaches position `at` (in 1/256 of a source
// pixel) or beyond, of n source pixels stretched over m: U(d) >= at exactly when
// 512·n·d >= 2·m·at + 255·m - 256·n, for `at` inside the clamped range.
int first_reaching(std::int64_t at, std::int64_t n, std::int64_t m)
{
    if (at <= 0) {
        return 0;
    }
    if (at > kSteps * (n - 1)) {
        return static_cast<int>(m);
    }
    const std::int64_t d = ceil_div(2 * m * at + 255 * m - kSteps * n, 2 * kSteps * n);
    return static_cast<int>(std::clamp<std::int64_t>(d, 0, m));
}

} // namespace

// A destination pixel reads source pixel s when its position U lies in
// [256·(s - 1) + 1, 256·s + 255]: as s itself, or as the next one with a weight. U grows
// with the destination index, so the pixels that read the box [left, right) are those from
// the first reaching 256·left - 255 to the last below 256·right.
PixelBox stretched_box(const PixelBox& box, int sw, int sh, int dw, int dh)
{
    if (box.left >= box.right || box.top >= box.bottom) {
        return {0, 0, 0, 0};
    }
    return {first_reaching(kSteps * box.left - 255, sw, dw),
            first_reaching(kSteps * box.top - 255, sh, dh),
            first_reaching(kSteps * box.right, sw, dw),
            first_reaching(kSteps * box.bottom, sh, dh)};
}

void stretch_box(const PixelRect& source, const PixelRect& destination, const PixelBox& box)
{
    if (source.pixels == nullptr || destination.pixels == nullptr || source.width <= 0 ||
        source.height <= 0 || destination.width <= 0 || destination.height <= 0) {
        return;
    }
    const std::int64_t sw = source.width;
    const std::int64_t dw = destination.width;
    const std::int64_t dh = destination.height;
    const PixelBox to =
        stretched_box(box, source.width, source.height, destination.width, destination.height);
    if (to.left >= to.right || to.top >= to.bottom) {
        return;
    }
    const bool whole = to.left == 0 && to.top == 0 && to.right == dw && to.bottom == dh;
    if (whole && sw == dw && source.height == dh && source.pitch == sw * 4 &&
        destination.pitch == dw * 4) {
        // One copy of the whole image: row by row, memcpy can take a path that is ten
        // times slower when source and destination share their offset within a page.
        std::memcpy(destination.pixels, source.pixels, static_cast<std::size_t>(dw * dh) * 4);
        return;
    }
    Kept* k = sw == dw ? nullptr : taps_for(sw, dw);
    if (sw != dw && k == nullptr) {
        stretch_slowly(source, destination, to);
        return;
    }
    const auto bytes = static_cast<std::size_t>(to.right - to.left) * 4;
    Tap previous{~0u, ~0u, 0};
    for (std::int64_t y = to.top; y < to.bottom; ++y) {
        const Tap tap = tap_at(y, source.height, dh);
        std::uint32_t* row = row_of(destination, y);
        if (tap == previous) {
            std::memcpy(row + to.left, row_of(destination, y - 1) + to.left, bytes);
        } else {
            stretch_row(source, row, tap, k, to.left, to.right);
        }
        previous = tap;
    }
}

void stretch(const PixelRect& source, const PixelRect& destination)
{
    stretch_box(source, destination, {0, 0, source.width, source.height});
}

} // namespace standin::d3d9
