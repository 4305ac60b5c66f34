#include "d3d9/tiles.h"

#include "d3d9/d3d9.h"
#include "d3d9/standin.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace standin::d3d9 {
namespace {

static_assert(sizeof(Command) == sizeof(PlannedLine) + sizeof(FillCommand) + 8 &&
                  std::is_trivially_copyable_v<Command>,
              "commands compare byte for byte: no padding");

PixelBox intersect(const PixelBox& a, const PixelBox& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

bool empty(const PixelBox& b)
{
    return b.left >= b.right || b.top >= b.bottom;
}

template <typename T> void fill_box(T* buffer, int width, const PixelBox& box, T value)
{
    for (int y = box.top; y < box.bottom; ++y) {
        std::fill_n(buffer + static_cast<std::ptrdiff_t>(y) * width + box.left,
                    box.right - box.left, value);
    }
}

TileFigures figures;

} // namespace

TileFigures tile_figures()
{
    return figures;
}

TileRenderer::TileRenderer(int width, int height, bool depth)
    : width_(width), height_(height), has_depth_(depth),
      columns_((width + (1 << kShift) - 1) >> kShift), rows_((height + (1 << kShift) - 1) >> kShift)
{
    const auto tiles = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    const std::size_t entries = kListEntries + tiles; // room for a fill over every tile
    commands_.resize(kCommands);
    last_commands_.resize(kCommands);
    same_.resize(kCommands);
    head_.assign(tiles, -1);
    tail_.assign(tiles, -1);
    last_head_.assign(tiles, -1);
    entry_.resize(entries);
    next_.resize(entries);
    last_entry_.resize(entries);
    last_next_.resize(entries);
    current_.assign(tiles, 0);
    damage_.assign(tiles, 1); // nothing has been shown yet
}

void TileRenderer::clear_whole(bool colour, std::uint32_t colour_value, bool depth, std::uint16_t z)
{
    if (colour) {
        start_.colour = true;
        start_.colour_value = colour_value;
    }
    if (depth && has_depth_) {
        start_.depth = true;
        start_.z = z;
    }
}

// Room for one more command and for the longest list of tiles a line can need: a line
// steps monotonically in both coordinates, so it passes through at most columns + rows
// tiles, and for_each_tile may name one more on either side per column of tiles.
bool TileRenderer::room() const
{
    return count_ < kCommands && entries_ + 3 * (columns_ + rows_) <= kListEntries;
}

void TileRenderer::list(int tile, int command)
{
    const int k = entries_++;
    entry_[static_cast<std::size_t>(k)] = command;
    next_[static_cast<std::size_t>(k)] = -1;
    std::int32_t& tail = tail_[static_cast<std::size_t>(tile)];
    if (tail >= 0) {
        next_[static_cast<std::size_t>(tail)] = k;
    } else {
        head_[static_cast<std::size_t>(tile)] = k;
    }
    tail = k;
}

bool TileRenderer::add_line(const PlannedLine& line)
{
    if (!room()) {
        return false;
    }
    const int index = count_++;
    Command& command = commands_[static_cast<std::size_t>(index)];
    command.line = line;
    command.fill = FillCommand{};
    command.is_fill = 0;
    command.unused = 0;
    const bool x_major = (line.flags & PlannedLine::kXMajor) != 0;
    const i64 minor_limit = x_major ? height_ : width_;
    for_each_tile(line.walk, kShift, minor_limit, [&](i64 major, i64 first, i64 last) {
        for (i64 minor = first; minor <= last; ++minor) {
            const i64 tile = x_major ? minor * columns_ + major : major * columns_ + minor;
            list(static_cast<int>(tile), index);
        }
    });
    return true;
}

bool TileRenderer::add_fill(const FillCommand& fill)
{
    const int left = fill.box.left >> kShift;
    const int top = fill.box.top >> kShift;
    const int right = (fill.box.right - 1) >> kShift;
    const int bottom = (fill.box.bottom - 1) >> kShift;
    const int tiles = (right - left + 1) * (bottom - top + 1);
    if (count_ >= kCommands || entries_ + tiles > static_cast<int>(entry_.size())) {
        return false;
    }
    const int index = count_++;
    Command& command = commands_[static_cast<std::size_t>(index)];
    command = Command{};
    command.fill = fill;
    command.is_fill = 1;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            list(row * columns_ + column, index);
        }
    }
    return true;
}

// The tile's list names the same commands as its last one, and each is the same, byte for
// byte, as the command of the same index in the last flush.
bool TileRenderer::same_list(int tile) const
{
    std::int32_t a = head_[static_cast<std::size_t>(tile)];
    std::int32_t b = last_head_[static_cast<std::size_t>(tile)];
    for (; a >= 0 && b >= 0;
         a = next_[static_cast<std::size_t>(a)], b = last_next_[static_cast<std::size_t>(b)]) {
        const std::int32_t command = entry_[static_cast<std::size_t>(a)];
        if (command != last_entry_[static_cast<std::size_t>(b)] ||
            same_[static_cast<std::size_t>(command)] == 0) {
            return false;
        }
    }
    return a < 0 && b < 0;
}

// The whole Clears, then the tile's commands in the order they came, each cut to the tile.
void TileRenderer::draw_tile(const Canvas& canvas, int tile) const
{
    const int column = tile % columns_;
    const int row = tile / columns_;
    const PixelBox box{column << kShift, row << kShift, std::min(width_, (column + 1) << kShift),
                       std::min(height_, (row + 1) << kShift)};
    if (start_.colour) {
        fill_box(canvas.colour, width_, box, start_.colour_value);
    }
    if (start_.depth && canvas.depth != nullptr) {
        fill_box(canvas.depth, width_, box, start_.z);
    }
    for (std::int32_t k = head_[static_cast<std::size_t>(tile)]; k >= 0;
         k = next_[static_cast<std::size_t>(k)]) {
        const Command& command =
            commands_[static_cast<std::size_t>(entry_[static_cast<std::size_t>(k)])];
        if (command.is_fill == 0) {
            draw_planned(canvas, command.line, box);
            continue;
        }
        const FillCommand& fill = command.fill;
        const PixelBox part = intersect(fill.box, box);
        if ((fill.flags & D3DCLEAR_TARGET) != 0) {
            fill_box(canvas.colour, width_, part, fill.colour);
        }
        if ((fill.flags & D3DCLEAR_ZBUFFER) != 0 && canvas.depth != nullptr) {
            fill_box(canvas.depth, width_, part, static_cast<std::uint16_t>(fill.depth));
        }
    }
}

// Pixels changed from outside: shown again at the next Present, and never kept as drawn.
void TileRenderer::mark_written(const PixelBox& written)
{
    const int right = (written.right - 1) >> kShift;
    const int bottom = (written.bottom - 1) >> kShift;
    for (int row = written.top >> kShift; row <= bottom; ++row) {
        for (int column = written.left >> kShift; column <= right; ++column) {
            const auto tile = static_cast<std::size_t>(row * columns_ + column);
            damage_[tile] = 1;
            current_[tile] = 0;
        }
    }
}

// A tile is kept when it starts from the same whole Clears as when it was last drawn,
// nothing wrote into it from outside, and its list is the same: what it holds is what
// drawing it again would give, in both buffers. A tile drawn from anything but whole
// Clears of every buffer depends on what it held before, so it is never kept next time.
void TileRenderer::flush(const Canvas& canvas, const PixelBox& written)
{
    const bool outside = !empty(written);
    if (count_ == 0 && !start_.colour && !start_.depth) {
        if (outside) {
            mark_written(written);
        }
        return;
    }
    const bool from_clears = start_.colour && (start_.depth || !has_depth_);
    const bool comparable = from_clears && start_ == last_start_ && !always_draw_;
    if (comparable) {
        for (int i = 0; i < count_; ++i) {
            const auto at = static_cast<std::size_t>(i);
            same_[at] = i < last_count_ &&
                        std::memcmp(&commands_[at], &last_commands_[at], sizeof(Command)) == 0;
        }
    }
    for (int tile = 0; tile < columns_ * rows_; ++tile) {
        const auto at = static_cast<std::size_t>(tile);
        const int column = tile % columns_;
        const int row = tile / columns_;
        const PixelBox box{column << kShift, row << kShift, (column + 1) << kShift,
                           (row + 1) << kShift};
        const bool touched = outside && !empty(intersect(written, box));
        const bool kept = comparable && current_[at] != 0 && !touched && same_list(tile);
        const bool listed = head_[at] >= 0;
        if (!kept && (listed || start_.colour || start_.depth)) {
            draw_tile(canvas, tile);
            ++figures.drawn;
        }
        figures.kept += kept ? 1 : 0;
        if (!kept && (listed || start_.colour || touched)) {
            damage_[at] = 1; // a depth Clear alone changes nothing shown
        }
        current_[at] = from_clears && !touched ? 1 : 0;
    }
    start_next();
}

// This flush's commands and lists become the last ones; the next flush starts empty.
void TileRenderer::start_next()
{
    commands_.swap(last_commands_);
    head_.swap(last_head_);
    entry_.swap(last_entry_);
    next_.swap(last_next_);
    last_count_ = count_;
    last_start_ = start_;
    count_ = 0;
    entries_ = 0;
    start_ = Start{};
    std::fill(head_.begin(), head_.end(), -1);
    std::fill(tail_.begin(), tail_.end(), -1);
}

void TileRenderer::clear_damage()
{
    std::fill(damage_.begin(), damage_.end(), std::uint8_t{0});
}

} // namespace standin::d3d9
