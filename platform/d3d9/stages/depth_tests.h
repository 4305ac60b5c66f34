// Inside the device stand-in: the depth tests of D3DCMPFUNC, incoming value against the
// stored one, for one pixel and, on x86, for 8 (SSE2) or 16 (AVX2) at once.
#pragma once

#include <cstdint>
#include <type_traits>

#if defined(__x86_64__) && defined(__GNUC__)
#define STANDIN_X86_LANES 1
#include <immintrin.h>
#endif

namespace standin::d3d9 {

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

#if STANDIN_X86_LANES
// The lane forms: all ones in the lanes where the test fails, so that the stored value
// stays. Lanes hold the D16 values minus 32768, so that the signed compares order them as
// the unsigned values they stand for. A test is "greater", "equal" or their inverse.
template <typename Test>
constexpr bool kInverted = std::is_same_v<Test, Less> || std::is_same_v<Test, Equal> ||
                           std::is_same_v<Test, Greater> || std::is_same_v<Test, Never>;

template <typename Test> __m128i fails(__m128i n, __m128i s)
{
    __m128i mask = _mm_setzero_si128(); // Always, and Never once inverted
    if constexpr (std::is_same_v<Test, LessEqual> || std::is_same_v<Test, Greater>) {
        mask = _mm_cmpgt_epi16(n, s);
    } else if constexpr (std::is_same_v<Test, GreaterEqual> || std::is_same_v<Test, Less>) {
        mask = _mm_cmpgt_epi16(s, n);
    } else if constexpr (std::is_same_v<Test, NotEqual> || std::is_same_v<Test, Equal>) {
        mask = _mm_cmpeq_epi16(n, s);
    }
    return kInverted<Test> ? _mm_xor_si128(mask, _mm_set1_epi32(-1)) : mask;
}

template <typename Test> __attribute__((target("avx2"))) __m256i fails_wide(__m256i n, __m256i s)
{
    __m256i mask = _mm256_setzero_si256();
    if constexpr (std::is_same_v<Test, LessEqual> || std::is_same_v<Test, Greater>) {
        mask = _mm256_cmpgt_epi16(n, s);
    } else if constexpr (std::is_same_v<Test, GreaterEqual> || std::is_same_v<Test, Less>) {
        mask = _mm256_cmpgt_epi16(s, n);
    } else if constexpr (std::is_same_v<Test, NotEqual> || std::is_same_v<Test, Equal>) {
        mask = _mm256_cmpeq_epi16(n, s);
    }
    return kInverted<Test> ? _mm256_xor_si256(mask, _mm256_set1_epi32(-1)) : mask;
}
#endif

} // namespace standin::d3d9
