// Inside the device stand-in: the rasterize stage. Draws a planned line (setup.h), or the
// part of it inside a box of the buffer, with the depth test, exactly: the pieces of a line
// drawn box by box light exactly the pixels, with exactly the colours and depths, that
// drawing it whole would. And draws one tile of the render target from its commands
// (record.h, bin.h) in a buffer of the tile's own, then writes into the render target only
// the rows that came out different.
#pragma once

#include "d3d9/stages/record.h"

#include <cstdint>
#include <span>
#include <vector>

namespace standin::d3d9 {

// Where lines are drawn: X8R8G8B8 pixels and, when depth is non-null, D16 depth values,
// both row-major with width elements per row.
struct Canvas {
    std::uint32_t* colour;
    std::uint16_t* depth;
    int width;
    int height;
};

// Draws the pixels of a planned line that lie inside the box (in the coordinates of the
// buffer the line was planned for) into a canvas whose pixel (0, 0) is the buffer's pixel
// `origin`: the canvas may hold the whole buffer (origin 0, 0) or just the box.
void draw_planned(const Canvas& canvas, const PlannedLine& line, const PixelBox& box,
                  int origin_x = 0, int origin_y = 0);

// One tile's colour and depth while it is drawn: 24 KB, which stays in the cache.
class TileBuffers {
public:
    TileBuffers(int side, bool depth);

    // Draws the box of the render target (all of a tile, or a part) here, pixel (0, 0) the
    // box's top left: from the whole Clears of `start`, or else from what the target holds
    // there, then the commands in the order they came, each cut to the box. Returns the
    // drawn box as a canvas.
    Canvas draw(const Canvas& target, const PixelBox& box, const Start& start,
                const Recorder& record, std::span<const std::int32_t> commands);

    // Writes the rows of the drawn box that differ from what the target holds; returns the
    // box of the pixels that differed.
    static PixelBox store_colour(const Canvas& drawn, const Canvas& target, const PixelBox& box);
    static void store_depth(const Canvas& drawn, const Canvas& target, const PixelBox& box);

private:
    std::vector<std::uint32_t> colour_;
    std::vector<std::uint16_t> depth_;
};

// Asks for the cache lines of a box of the target's pixels without waiting for them: its
// rows lie a buffer row apart, which the processor's own prefetching follows only once it
// has seen a few of them.
void prefetch_box(const Canvas& target, const PixelBox& box);

// Bit i set when pixel i of the two rows of n <= 64 pixels differs.
std::uint64_t differing_pixels(const std::uint32_t* a, const std::uint32_t* b, int n);

} // namespace standin::d3d9
