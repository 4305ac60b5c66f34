// Inside the device stand-in: boxes of pixels, the unit every stage of the device speaks in
// (what a command may draw, what a tile holds, what changed, what is sent), and what is
// done with them: cutting and joining, filling and copying row by row.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace standin::d3d9 {

// A rectangle of pixels: columns [left, right), rows [top, bottom).
struct PixelBox {
    int left, top, right, bottom;
    bool operator==(const PixelBox&) const = default;
};

// A block of 32-bit X8R8G8B8 pixels in memory; pitch in bytes.
struct PixelRect {
    std::uint32_t* pixels;
    int width;
    int height;
    int pitch;
};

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

// The box moved by (-x, -y): in the coordinates of a buffer whose (0, 0) is (x, y).
inline PixelBox relative_to(const PixelBox& b, int x, int y)
{
    return {b.left - x, b.top - y, b.right - x, b.bottom - y};
}

// Calls f(column, row) for every cell of 2^shift pixels square that the non-empty box
// overlaps.
template <typename F> void for_each_cell(const PixelBox& box, int shift, F f)
{
    for (int row = box.top >> shift; row <= (box.bottom - 1) >> shift; ++row) {
        for (int column = box.left >> shift; column <= (box.right - 1) >> shift; ++column) {
            f(column, row);
        }
    }
}

// How many cells of 2^shift pixels square the non-empty box overlaps.
inline int cells_of(const PixelBox& box, int shift)
{
    return (((box.right - 1) >> shift) - (box.left >> shift) + 1) *
           (((box.bottom - 1) >> shift) - (box.top >> shift) + 1);
}

template <typename T> T* at(T* buffer, int width, int x, int y)
{
    return buffer + static_cast<std::ptrdiff_t>(y) * width + x;
}

// The box of a row-major buffer of `width` elements a row, set to value.
template <typename T> void fill_box(T* buffer, int width, const PixelBox& box, T value)
{
    for (int y = box.top; y < box.bottom; ++y) {
        std::fill_n(at(buffer, width, box.left, y), box.right - box.left, value);
    }
}

// Copies width x height elements from (from_x, from_y) of one row-major buffer to
// (to_x, to_y) of another, each of its own width.
template <typename T>
void copy_box(const T* from, int from_width, int from_x, int from_y, T* to, int to_width, int to_x,
              int to_y, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        std::memcpy(at(to, to_width, to_x, to_y + y), at(from, from_width, from_x, from_y + y),
                    static_cast<std::size_t>(width) * sizeof(T));
    }
}

} // namespace standin::d3d9
