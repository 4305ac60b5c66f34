// Drawing one tile of the tile renderer (tiles.h): in the tile buffers, then what came
// out different written into the back buffer.
#include "d3d9/tile_draw.h"

#include "d3d9/d3d9.h"
#include "d3d9/tiles.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace standin::d3d9 {

// Without a branch per pixel, which would be mispredicted wherever lines cross a row.
STANDIN_PIXEL_LOOP std::uint64_t differing_pixels(const std::uint32_t* a, const std::uint32_t* b,
                                                  int n)
{
    std::uint64_t same = 0;
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const auto four = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(x, y)));
        same |= static_cast<std::uint64_t>(four) << i;
    }
#endif
    for (; i < n; ++i) {
        same |= static_cast<std::uint64_t>(a[i] == b[i]) << i;
    }
    const std::uint64_t row = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
    return ~same & row;
}

// Draws the box of the tile (all of it, or a part) into the tile buffers, whose pixel
// (0, 0) is the box's top left: the whole Clears of `start`, or else what the buffers hold
// there, then the tile's commands (list_, sorted by the flush) in the order they came, each
// cut to the box. Returns the tile buffers as a canvas of the box.
Canvas TileRenderer::draw_local(int tile, const PixelBox& box, const Start& start)
{
    const int w = box.right - box.left;
    const int h = box.bottom - box.top;
    const Canvas local{tile_colour_.data(), has_depth_ ? tile_depth_.data() : nullptr, w, h};
    const PixelBox all{0, 0, w, h};
    if (start.colour) {
        fill_box(local.colour, w, all, start.colour_value);
    } else {
        copy_box<std::uint32_t>(canvas_.colour, width_, box.left, box.top, local.colour, w, 0, 0, w,
                                h);
    }
    if (local.depth != nullptr && start.depth) {
        fill_box(local.depth, w, all, start.z);
    } else if (local.depth != nullptr) {
        copy_box<std::uint16_t>(canvas_.depth, width_, box.left, box.top, local.depth, w, 0, 0, w,
                                h);
    }
    const auto t = static_cast<std::size_t>(tile);
    for (std::int32_t k = first_[t]; k < first_[t + 1]; ++k) {
        const Command& command =
            commands_[static_cast<std::size_t>(list_[static_cast<std::size_t>(k)])];
        if (command.is_fill == 0) {
            draw_planned(local, command.line, box, box.left, box.top);
            continue;
        }
        const FillCommand& fill = command.fill;
        PixelBox part = intersect(fill.box, box);
        part = {part.left - box.left, part.top - box.top, part.right - box.left,
                part.bottom - box.top};
        if ((fill.flags & D3DCLEAR_TARGET) != 0) {
            fill_box(local.colour, w, part, fill.colour);
        }
        if ((fill.flags & D3DCLEAR_ZBUFFER) != 0 && local.depth != nullptr) {
            fill_box(local.depth, w, part, static_cast<std::uint16_t>(fill.depth));
        }
    }
    return local;
}

// Writes the rows of the box that differ from what the back buffer holds; returns the
// box of the pixels that differed. Comparing first costs little more than writing: the
// write would have to fetch those cache lines anyway.
STANDIN_PIXEL_LOOP PixelBox TileRenderer::store_colour(const Canvas& local,
                                                       const PixelBox& box) const
{
    const int w = local.width;
    std::uint64_t columns = 0; // pixels that differ in any row
    int top = local.height;
    int bottom = 0;
    for (int y = 0; y < local.height; ++y) {
        const std::uint32_t* drawn = at(local.colour, w, 0, y);
        std::uint32_t* held = at(canvas_.colour, width_, box.left, box.top + y);
        const std::uint64_t differ = differing_pixels(drawn, held, w);
        if (differ == 0) {
            continue;
        }
        columns |= differ;
        top = std::min(top, y);
        bottom = y + 1;
        std::memcpy(held, drawn, static_cast<std::size_t>(w) * 4);
    }
    if (columns == 0) {
        return {0, 0, 0, 0};
    }
    return {box.left + std::countr_zero(columns), box.top + top,
            box.left + 64 - std::countl_zero(columns), box.top + bottom};
}

void TileRenderer::store_depth(const Canvas& local, const PixelBox& box) const
{
    copy_box<std::uint16_t>(local.depth, local.width, 0, 0, canvas_.depth, width_, box.left,
                            box.top, local.width, local.height);
}

// A tile drawn from a whole depth Clear keeps its depth only in the tile buffer; any
// other writes it back.
void TileRenderer::draw_tile(int tile, const PixelBox& box)
{
    const auto at_tile = static_cast<std::size_t>(tile);
    const Canvas local = draw_local(tile, box, start_);
    damage_[at_tile] = united(damage_[at_tile], store_colour(local, box));
    if (local.depth != nullptr) {
        if (!start_.depth) {
            store_depth(local, box);
        }
        depth_stored_[at_tile] = start_.depth ? 0 : 1;
    }
}

} // namespace standin::d3d9
