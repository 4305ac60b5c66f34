// Inside the device stand-in: what the tile renderer (tiles.h) does with boxes of pixels:
// cutting and joining them, filling and copying them row by row, comparing rows.
#pragma once

#include "d3d9/raster.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Loops over pixels with no branch worth a fuzzer's attention: left out of its coverage
// tracing (tests/fuzz), which would otherwise take most of its time.
#if defined(__clang__)
#define STANDIN_PIXEL_LOOP __attribute__((no_sanitize("coverage")))
#else
#define STANDIN_PIXEL_LOOP
#endif

namespace standin::d3d9 {

inline bool empty(const PixelBox& b)
{
    return b.left >= b.right || b.top >= b.bottom;
}

inline PixelBox intersect(const PixelBox& a, const PixelBox& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// The box around both; either may be empty.
inline PixelBox united(const PixelBox& a, const PixelBox& b)
{
    if (empty(a)) {
        return b;
    }
    if (empty(b)) {
        return a;
    }
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

template <typename T> T* at(T* buffer, int width, int x, int y)
{
    return buffer + static_cast<std::ptrdiff_t>(y) * width + x;
}

template <typename T>
STANDIN_PIXEL_LOOP void fill_box(T* buffer, int width, const PixelBox& box, T value)
{
    for (int y = box.top; y < box.bottom; ++y) {
        std::fill_n(at(buffer, width, box.left, y), box.right - box.left, value);
    }
}

// Copies width x height elements from (from_x, from_y) of one row-major buffer to
// (to_x, to_y) of another, each of its own width.
template <typename T>
STANDIN_PIXEL_LOOP void copy_box(const T* from, int from_width, int from_x, int from_y, T* to,
                                 int to_width, int to_x, int to_y, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        std::memcpy(at(to, to_width, to_x, to_y + y), at(from, from_width, from_x, from_y + y),
                    static_cast<std::size_t>(width) * sizeof(T));
    }
}

// Asks for the cache lines of a box of pixels without waiting for them: its rows lie a
// buffer row apart, which the processor's own prefetching follows only once it has seen
// a few of them.
STANDIN_PIXEL_LOOP inline void prefetch_box(const std::uint32_t* pixels, int width,
                                            const PixelBox& box)
{
    for (int y = box.top; y < box.bottom; ++y) {
        const std::uint32_t* row = at(pixels, width, 0, y);
        for (int x = box.left; x < box.right; x += 16) {
            __builtin_prefetch(row + x);
        }
        __builtin_prefetch(row + box.right - 1);
    }
}

// Bit i set when pixel i of the two rows of n <= 64 pixels differs.
std::uint64_t differing_pixels(const std::uint32_t* a, const std::uint32_t* b, int n);

} // namespace standin::d3d9
