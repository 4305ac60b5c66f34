// One tile of the render target drawn in a buffer of its own, then what came out different
// written into the target.
#include "d3d9/stages/rasterize.h"

#include "d3d9/d3d9.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace standin::d3d9 {

// Without depth the second vector stays empty, which draw takes as having no depth buffer.
TileBuffers::TileBuffers(int side, bool depth)
    : colour_(static_cast<std::size_t>(side) * side),
      depth_(depth ? static_cast<std::size_t>(side) * side : 0)
{
}

Canvas TileBuffers::draw(const Canvas& target, const PixelBox& box, const Start& start,
                         const Recorder& record, std::span<const std::int32_t> commands)
{
    const int w = box.right - box.left;
    const int h = box.bottom - box.top;
    // Rows are packed w pixels apart, whatever the tile's side, so a smaller box fills just the
    // first w * h elements; w * h must not exceed side * side.
    const Canvas local{colour_.data(), depth_.empty() ? nullptr : depth_.data(), w, h};
    const PixelBox all{0, 0, w, h};
    // Colour and depth start independently: a whole Clear of just one still needs the other copied
    // from the target.
    if (start.colour) {
        fill_box(local.colour, w, all, start.colour_value);
    } else {
        copy_box<std::uint32_t>(target.colour, target.width, box.left, box.top, local.colour, w, 0,
                                0, w, h);
    }
    if (local.depth != nullptr && start.depth) {
        fill_box(local.depth, w, all, start.z);
    } else if (local.depth != nullptr) {
        copy_box<std::uint16_t>(target.depth, target.width, box.left, box.top, local.depth, w, 0, 0,
                                w, h);
    }
    for (const std::int32_t index : commands) {
        const Command& command = record.command(index);
        if (command.is_fill == 0) {
            draw_planned(local, command.line, box, box.left, box.top);
            continue;
        }
        const FillCommand& fill = command.fill;
        // Cut first, then shifted to the local origin: a fill over x 10 to 100 in a box over x 64
        // to 128 becomes 64 to 100, then 0 to 36.
        const PixelBox part = relative_to(intersect(fill.box, box), box.left, box.top);
        if ((fill.flags & D3DCLEAR_TARGET) != 0) {
            fill_box(local.colour, w, part, fill.colour);
        }
        if ((fill.flags & D3DCLEAR_ZBUFFER) != 0 && local.depth != nullptr) {
            fill_box(local.depth, w, part, static_cast<std::uint16_t>(fill.depth));
        }
    }
    return local;
}

// Comparing first costs little more than writing: the write would have to fetch those
// cache lines anyway.
PixelBox TileBuffers::store_colour(const Canvas& drawn, const Canvas& target, const PixelBox& box)
{
    const int w = drawn.width;
    // One bit per column, so the box can be at most 64 pixels wide.
    std::uint64_t columns = 0; // pixels that differ in any row
    int top = drawn.height;
    int bottom = 0;
    for (int y = 0; y < drawn.height; ++y) {
        const std::uint32_t* from = at(drawn.colour, w, 0, y);
        std::uint32_t* held = at(target.colour, target.width, box.left, box.top + y);
        const std::uint64_t differ = differing_pixels(from, held, w);
        if (differ == 0) {
            continue;
        }
        columns |= differ;
        top = std::min(top, y);
        bottom = y + 1;
        std::memcpy(held, from, static_cast<std::size_t>(w) * 4);
    }
    if (columns == 0) {
        return {0, 0, 0, 0};
    }
    // Right and bottom are exclusive. With box.left 64 and bits 3 and 10 set, left is 64 + 3 = 67
    // and right 64 + 64 - 53 = 75.
    return {box.left + std::countr_zero(columns), box.top + top,
            box.left + 64 - std::countl_zero(columns), box.top + bottom};
}

// Copies every row without comparing. The depth pointers are not tested here, so both canvases
// need a depth buffer.
void TileBuffers::store_depth(const Canvas& drawn, const Canvas& target, const PixelBox& box)
{
    copy_box<std::uint16_t>(drawn.depth, drawn.width, 0, 0, target.depth, target.width, box.left,
                            box.top, drawn.width, drawn.height);
}

void prefetch_box(const Canvas& target, const PixelBox& box)
{
    for (int y = box.top; y < box.bottom; ++y) {
        const std::uint32_t* row = at(target.colour, target.width, 0, y);
        for (int x = box.left; x < box.right; x += 16) {
            __builtin_prefetch(row + x);
        }
        // The steps of 16 pixels are 64 bytes, so when a row starts partway into a cache line its
        // last pixels can lie in one more line than the steps touch.
        __builtin_prefetch(row + box.right - 1);
    }
}

// Without a branch per pixel, which would be mispredicted wherever lines cross a row.
std::uint64_t differing_pixels(const std::uint32_t* a, const std::uint32_t* b, int n)
{
    std::uint64_t same = 0;
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        // Equal pixels compare to all ones; the sign bits of the four lanes become four bits,
        // shifted to pixels i to i + 3.
        const auto four = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(x, y)));
        same |= static_cast<std::uint64_t>(four) << i;
    }
#endif
    for (; i < n; ++i) {
        same |= static_cast<std::uint64_t>(a[i] == b[i]) << i;
    }
    // Clears the bits from n up, which ~same would report as differing: n = 5 gives 31. Shifting
    // by 64 is undefined, hence the separate case.
    const std::uint64_t row = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
    return ~same & row;
}

} // namespace standin::d3d9
