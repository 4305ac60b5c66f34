// Inside the device stand-in: lines whose pixels lie in runs along rows, next to each
// other in memory. With AVX2 (asked at run time) a whole line goes in blocks of 16 pixels;
// else each run goes in blocks of 8 with SSE2 (on x86) or pixel by pixel. Most of what the
// program draws is such lines, the grid's lines across the screen.
#pragma once

#include "d3d9/stages/depth_tests.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace standin::d3d9 {

// The D16 value of a depth in the fixed point of the line loops (32 fraction bits),
// clamped when it may leave [0, 65535].
template <bool Clamp> std::uint16_t stored_depth(std::int64_t z)
{
    return static_cast<std::uint16_t>(Clamp ? std::clamp<std::int64_t>(z >> 32, 0, 65535)
                                            : z >> 32);
}

// A line whose pixels lie in runs along rows, one run per row: the first pixel of the
// first run at offset at, the runs going along the row by major (+1 or -1) and from one
// row to the next by move; depth z + i·dz at the line's step i. Both buffers hold size
// elements.
struct RowLine {
    std::uint32_t* colour;
    std::uint16_t* depth;
    std::ptrdiff_t size;
    std::ptrdiff_t at;
    std::ptrdiff_t major;
    std::ptrdiff_t move;
    std::int64_t z;
    std::int64_t dz;
    std::uint32_t solid;
    bool depth_write;
};

#if STANDIN_X86_LANES
// The blocks. Depths sit in 64-bit lanes whose high halves are their integer parts; less
// 32768 and packed with signed saturation, those are the clamp to [0, 65535] and the
// lanes that fails() compares. In blocks of 8, a run that is not a whole number of blocks
// ends with a block that overlaps the one before: drawing a pixel of a line a second time
// changes nothing, since it meets either what it wrote itself or what made it fail the
// first time. The blocks of 16 reach past the run's end instead.
namespace lanes {

// Whether the processor runs AVX2, asked once.
inline bool avx2()
{
    static const bool has = __builtin_cpu_supports("avx2") != 0;
    return has;
}

// (Lambdas do not take the target of the function they are in, hence these helpers.)
__attribute__((target("avx2"))) inline __m256i wide_lanes(std::int64_t a, std::int64_t b,
                                                          std::int64_t c, std::int64_t d)
{
    return _mm256_set_epi64x(d, c, b, a);
}

__attribute__((target("avx2"))) inline __m256i high_halves(__m256i a, __m256i b)
{
    return _mm256_castps_si256(
        _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
}

// A whole line in blocks of 16, each run from its leftmost pixel; runs.next() gives the
// length of each run, 0 after the last. The in-lane shuffle and pack of AVX2 put pixel p
// where its depth lane says, so the four registers of depths hold pixels (0, 1, 8, 9),
// (2, 3, 10, 11), (4, 5, 12, 13) and (6, 7, 14, 15): the packed result comes out in order.
// A run's last block reaches past its end and writes back there what it read, so a run
// of any length is whole blocks, none overlapping the one before (whose loads would wait
// on the stores just made). Only a block that would leave the buffers goes pixel by pixel.
template <typename Test, typename Runs>
__attribute__((target("avx2"))) void draw_rows_16(const RowLine& line, Runs runs)
{
    std::uint32_t* const colour = line.colour;
    std::uint16_t* const depth = line.depth;
    const std::ptrdiff_t size = line.size;
    const std::ptrdiff_t major = line.major;
    const std::ptrdiff_t move = line.move;
    const std::int64_t dz = line.dz;
    const std::int64_t rightwards_dz = major > 0 ? dz : -dz;
    const std::uint32_t solid = line.solid;
    const bool depth_write = line.depth_write;
    const __m256i lanes0 = wide_lanes(0, rightwards_dz, 8 * rightwards_dz, 9 * rightwards_dz);
    const __m256i lanes1 = _mm256_add_epi64(lanes0, _mm256_set1_epi64x(2 * rightwards_dz));
    const __m256i lanes2 = _mm256_add_epi64(lanes0, _mm256_set1_epi64x(4 * rightwards_dz));
    const __m256i lanes3 = _mm256_add_epi64(lanes0, _mm256_set1_epi64x(6 * rightwards_dz));
    const __m256i half = _mm256_set1_epi32(32768);
    const __m256i flip = _mm256_set1_epi16(static_cast<short>(0x8000));
    const __m256i fill = _mm256_set1_epi32(static_cast<int>(solid));
    const __m256i pixel = _mm256_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    std::ptrdiff_t at = line.at;
    std::int64_t z = line.z;
    for (std::ptrdiff_t n; (n = runs.next()) > 0; at += n * major + move, z += n * dz) {
        const std::ptrdiff_t left = major > 0 ? at : at - (n - 1);
        std::int64_t zj = major > 0 ? z : z + (n - 1) * dz; // at pixel left + j
        for (std::ptrdiff_t j = 0; j < n; j += 16, zj += 16 * rightwards_dz) {
            const std::ptrdiff_t p = left + j;
            if (p + 16 > size) {
                for (std::ptrdiff_t k = p; k < left + n; ++k, zj += rightwards_dz) {
                    if (const auto value = stored_depth<true>(zj); Test{}(value, depth[k])) {
                        if (depth_write) {
                            depth[k] = value;
                        }
                        colour[k] = solid;
                    }
                }
                break;
            }
            const __m256i first = _mm256_set1_epi64x(zj);
            const __m256i incoming =
                _mm256_packs_epi32(_mm256_sub_epi32(high_halves(_mm256_add_epi64(first, lanes0),
                                                                _mm256_add_epi64(first, lanes1)),
                                                    half),
                                   _mm256_sub_epi32(high_halves(_mm256_add_epi64(first, lanes2),
                                                                _mm256_add_epi64(first, lanes3)),
                                                    half));
            auto* const d = reinterpret_cast<__m256i*>(depth + p);
            const __m256i stored = _mm256_xor_si256(_mm256_loadu_si256(d), flip);
            const auto last = static_cast<short>(std::min<std::ptrdiff_t>(n - j, 16) - 1);
            const __m256i past_end = _mm256_cmpgt_epi16(pixel, _mm256_set1_epi16(last));
            const __m256i keep = _mm256_or_si256(fails_wide<Test>(incoming, stored), past_end);
            if (depth_write) {
                _mm256_storeu_si256(
                    d, _mm256_xor_si256(_mm256_blendv_epi8(incoming, stored, keep), flip));
            }
            auto* const c = reinterpret_cast<__m256i*>(colour + p);
            const __m256i keep_low = _mm256_cvtepi16_epi32(_mm256_castsi256_si128(keep));
            const __m256i keep_high = _mm256_cvtepi16_epi32(_mm256_extracti128_si256(keep, 1));
            _mm256_storeu_si256(c, _mm256_blendv_epi8(fill, _mm256_loadu_si256(c), keep_low));
            _mm256_storeu_si256(c + 1,
                                _mm256_blendv_epi8(fill, _mm256_loadu_si256(c + 1), keep_high));
        }
    }
}

// Blocks of 8, n >= 8; the depths two to a register, in order.
template <typename Test>
void draw_8(std::uint32_t* colour, std::uint16_t* depth, std::ptrdiff_t n, std::int64_t z,
            std::int64_t dz, std::uint32_t solid, bool depth_write)
{
    __m128i z01 = _mm_set_epi64x(z + dz, z);
    __m128i z23 = _mm_add_epi64(z01, _mm_set1_epi64x(2 * dz));
    __m128i z45 = _mm_add_epi64(z01, _mm_set1_epi64x(4 * dz));
    __m128i z67 = _mm_add_epi64(z01, _mm_set1_epi64x(6 * dz));
    const __m128i half = _mm_set1_epi32(32768);
    const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i fill = _mm_set1_epi32(static_cast<int>(solid));
    const auto high = [](__m128i a, __m128i b) {
        return _mm_castps_si128(
            _mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
    };
    const auto blend = [](__m128i keep, __m128i kept, __m128i other) {
        return _mm_or_si128(_mm_and_si128(keep, kept), _mm_andnot_si128(keep, other));
    };
    for (std::ptrdiff_t j = 0;;) {
        const __m128i incoming = _mm_packs_epi32(_mm_sub_epi32(high(z01, z23), half),
                                                 _mm_sub_epi32(high(z45, z67), half));
        auto* const d = reinterpret_cast<__m128i*>(depth + j);
        const __m128i stored = _mm_xor_si128(_mm_loadu_si128(d), flip);
        const __m128i keep = fails<Test>(incoming, stored);
        if (depth_write) {
            _mm_storeu_si128(d, _mm_xor_si128(blend(keep, stored, incoming), flip));
        }
        auto* const c = reinterpret_cast<__m128i*>(colour + j);
        _mm_storeu_si128(c, blend(_mm_unpacklo_epi16(keep, keep), _mm_loadu_si128(c), fill));
        _mm_storeu_si128(c + 1,
                         blend(_mm_unpackhi_epi16(keep, keep), _mm_loadu_si128(c + 1), fill));
        if (j + 8 == n) {
            return;
        }
        const std::ptrdiff_t next = std::min(j + 8, n - 8);
        const __m128i step = _mm_set1_epi64x((next - j) * dz);
        z01 = _mm_add_epi64(z01, step);
        z23 = _mm_add_epi64(z23, step);
        z45 = _mm_add_epi64(z45, step);
        z67 = _mm_add_epi64(z67, step);
        j = next;
    }
}

} // namespace lanes
#endif

// One run: pixels colour[0..n) and depth[0..n), pixel j at depth z + j·dz, tested and
// written as one pixel at a time would be. |z >> 32| stays below 2^30.
template <typename Test, bool Clamp>
void draw_row_run(std::uint32_t* colour, std::uint16_t* depth, std::ptrdiff_t n, std::int64_t z,
                  std::int64_t dz, std::uint32_t solid, bool depth_write)
{
#if STANDIN_X86_LANES
    if (n >= 8) {
        lanes::draw_8<Test>(colour, depth, n, z, dz, solid, depth_write);
        return;
    }
#endif
    for (std::ptrdiff_t j = 0; j < n; ++j, z += dz) {
        if (const auto value = stored_depth<Clamp>(z); Test{}(value, depth[j])) {
            if (depth_write) {
                depth[j] = value;
            }
            colour[j] = solid;
        }
    }
}

// A line run by run, as draw_row_line draws it where there is no AVX2.
template <typename Test, typename Runs> void draw_rows_each(const RowLine& line, Runs runs)
{
    std::ptrdiff_t at = line.at;
    std::int64_t z = line.z;
    for (std::ptrdiff_t n; (n = runs.next()) > 0; at += n * line.major + line.move) {
        const bool rightwards = line.major > 0;
        const std::ptrdiff_t left = rightwards ? at : at - (n - 1);
        draw_row_run<Test, true>(line.colour + left, line.depth + left, n,
                                 rightwards ? z : z + (n - 1) * line.dz,
                                 rightwards ? line.dz : -line.dz, line.solid, line.depth_write);
        z += n * line.dz;
    }
}

// Every pixel of the line tested and written as one pixel at a time would be; |z >> 32|
// stays below 2^30 along it.
template <typename Test, typename Runs> void draw_row_line(const RowLine& line, Runs runs)
{
#if STANDIN_X86_LANES
    if (lanes::avx2()) {
        lanes::draw_rows_16<Test>(line, runs);
        return;
    }
#endif
    draw_rows_each<Test>(line, runs);
}

} // namespace standin::d3d9
