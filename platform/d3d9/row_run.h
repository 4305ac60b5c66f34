// Inside the device stand-in: one run of a line along a row, the pixels next to each
// other in memory, drawn in blocks of 16 with AVX2 where the processor has it, else of 8
// with SSE2 (on x86). Most of what the program draws is such runs, the grid's lines
// across the screen.
#pragma once

#include "d3d9/depth_tests.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace standin::d3d9 {

// The D16 value of a depth in the fixed point of the line loops (32 fraction bits),
// clamped when it may leave [0, 65535].
template <bool Clamp> std::uint16_t stored_depth(std::int64_t z)
{
    return static_cast<std::uint16_t>(Clamp ? std::clamp<std::int64_t>(z >> 32, 0, 65535)
                                            : z >> 32);
}

#if STANDIN_X86_LANES
// The blocks. Depths sit in 64-bit lanes whose high halves are their integer parts; less
// 32768 and packed with signed saturation, those are the clamp to [0, 65535] and the
// lanes that fails() compares. A run that is not a whole number of blocks ends with a
// block that overlaps the one before: drawing a pixel of a line a second time changes
// nothing, since it meets either what it wrote itself or what made it fail the first time.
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

// Blocks of 16, n >= 16. The in-lane shuffle and pack of AVX2 put pixel p where its depth
// lane says, so the four registers of depths start as pixels (0, 1, 8, 9), (2, 3, 10, 11),
// (4, 5, 12, 13) and (6, 7, 14, 15): the packed result then comes out in order.
template <typename Test>
__attribute__((target("avx2"))) void draw_16(std::uint32_t* colour, std::uint16_t* depth,
                                             std::ptrdiff_t n, std::int64_t z, std::int64_t dz,
                                             std::uint32_t solid, bool depth_write)
{
    __m256i z0 = wide_lanes(z, z + dz, z + 8 * dz, z + 9 * dz);
    __m256i z1 = _mm256_add_epi64(z0, _mm256_set1_epi64x(2 * dz));
    __m256i z2 = _mm256_add_epi64(z0, _mm256_set1_epi64x(4 * dz));
    __m256i z3 = _mm256_add_epi64(z0, _mm256_set1_epi64x(6 * dz));
    const __m256i half = _mm256_set1_epi32(32768);
    const __m256i flip = _mm256_set1_epi16(static_cast<short>(0x8000));
    const __m256i fill = _mm256_set1_epi32(static_cast<int>(solid));
    for (std::ptrdiff_t j = 0;;) {
        const __m256i incoming = _mm256_packs_epi32(_mm256_sub_epi32(high_halves(z0, z1), half),
                                                    _mm256_sub_epi32(high_halves(z2, z3), half));
        auto* const d = reinterpret_cast<__m256i*>(depth + j);
        const __m256i stored = _mm256_xor_si256(_mm256_loadu_si256(d), flip);
        const __m256i keep = fails_wide<Test>(incoming, stored);
        if (depth_write) {
            _mm256_storeu_si256(d,
                                _mm256_xor_si256(_mm256_blendv_epi8(incoming, stored, keep), flip));
        }
        auto* const c = reinterpret_cast<__m256i*>(colour + j);
        const __m256i keep_low = _mm256_cvtepi16_epi32(_mm256_castsi256_si128(keep));
        const __m256i keep_high = _mm256_cvtepi16_epi32(_mm256_extracti128_si256(keep, 1));
        _mm256_storeu_si256(c, _mm256_blendv_epi8(fill, _mm256_loadu_si256(c), keep_low));
        _mm256_storeu_si256(c + 1, _mm256_blendv_epi8(fill, _mm256_loadu_si256(c + 1), keep_high));
        if (j + 16 == n) {
            return;
        }
        const std::ptrdiff_t next = std::min(j + 16, n - 16);
        const __m256i step = _mm256_set1_epi64x((next - j) * dz);
        z0 = _mm256_add_epi64(z0, step);
        z1 = _mm256_add_epi64(z1, step);
        z2 = _mm256_add_epi64(z2, step);
        z3 = _mm256_add_epi64(z3, step);
        j = next;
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

// Pixels colour[0..n) and depth[0..n) (depth null for NoDepth), pixel j at depth z + j·dz,
// tested and written as one pixel at a time would be. |z >> 32| stays below 2^30.
template <typename Test, bool Clamp>
void draw_row_run(std::uint32_t* colour, std::uint16_t* depth, std::ptrdiff_t n, std::int64_t z,
                  std::int64_t dz, std::uint32_t solid, bool depth_write, Test test)
{
    if constexpr (std::is_same_v<Test, NoDepth>) {
        std::fill_n(colour, n, solid);
    } else {
#if STANDIN_X86_LANES
        if (n >= 16 && lanes::avx2()) {
            lanes::draw_16<Test>(colour, depth, n, z, dz, solid, depth_write);
            return;
        }
        if (n >= 8) {
            lanes::draw_8<Test>(colour, depth, n, z, dz, solid, depth_write);
            return;
        }
#endif
        for (std::ptrdiff_t j = 0; j < n; ++j, z += dz) {
            if (const auto value = stored_depth<Clamp>(z); test(value, depth[j])) {
                if (depth_write) {
                    depth[j] = value;
                }
                colour[j] = solid;
            }
        }
    }
}

} // namespace standin::d3d9
