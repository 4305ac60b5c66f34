/*
 * Gathers changed pixels as one box per cell and hands them out as a bounded number of rectangles.
 * rectangles leaves the cells as they are, so clear must follow once its result is used, or the
 * same areas are reported again.
 */
#include "d3d9/stages/damage.h"

namespace standin::d3d9 {

Damage::Damage(int width, int height)
    : columns_((width + (1 << kShift) - 1) >> kShift),
      rows_((height + (1 << kShift) - 1) >> kShift),
      cells_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_))
{
    add({0, 0, width, height});
}

void Damage::add(const PixelBox& box)
{
    if (empty(box)) {
        return;
    }
    for_each_cell(box, kShift, [&](int column, int row) {
        const PixelBox cell{column << kShift, row << kShift, (column + 1) << kShift,
                            (row + 1) << kShift};
        PixelBox& changed = cells_[static_cast<std::size_t>(row * columns_ + column)];
        changed = united(changed, intersect(box, cell));
    });
}

// rows_ <= kRectangles: the back buffer is at most 16384 pixels tall.
int Damage::rectangles(PixelBox* out) const
{
    int count = 0;
    for (const PixelBox& changed : cells_) {
        // Counting goes on past kRectangles while writing stops there: 300 changed cells leave 256
        // boxes written and count at 300, so the pass over rows below starts again from out[0].
        if (!empty(changed) && count++ < kRectangles) {
            out[count - 1] = changed;
        }
    }
    if (count <= kRectangles) {
        return count;
    }
    count = 0;
    for (int row = 0; row < rows_; ++row) {
        PixelBox around{0, 0, 0, 0};
        for (int column = 0; column < columns_; ++column) {
            around = united(around, cells_[static_cast<std::size_t>(row * columns_ + column)]);
        }
        if (!empty(around)) {
            out[count++] = around;
        }
    }
    return count;
}

void Damage::clear()
{
    for (PixelBox& changed : cells_) {
        changed = PixelBox{0, 0, 0, 0};
    }
}

} // namespace standin::d3d9
