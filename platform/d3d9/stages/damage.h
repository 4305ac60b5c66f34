// Inside the device stand-in: what changed in the back buffer since Present last showed it,
// kept as one box per cell of 64 x 64 pixels, and turned into the rectangles Present sends.
// Flushes add to it (the pixels drawing changed, and those written through LockRect);
// Present takes it once the picture is out.
#pragma once

#include "d3d9/box.h"

#include <cstddef>
#include <vector>

namespace standin::d3d9 {

class Damage {
public:
    static constexpr int kShift = 6;        // cells of 64 x 64 pixels
    static constexpr int kRectangles = 256; // sent per present, at most

    // For a back buffer of width x height pixels, all of it changed: nothing is shown yet.
    Damage(int width, int height);

    void add(const PixelBox& box);
    // The changed pixels as at most kRectangles boxes: one per cell, or when there are more,
    // one per row of cells around that row's boxes. Returns how many.
    int rectangles(PixelBox* out) const;
    // The picture went out: nothing has changed since.
    void clear();

private:
    int columns_;
    int rows_;
    std::vector<PixelBox> cells_; // row-major; an empty box where nothing changed
};

} // namespace standin::d3d9
