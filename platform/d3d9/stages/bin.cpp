/*
 * Lists a scene's commands by the tiles they may touch, so that a tile can be drawn from its own
 * commands alone. list_line, list_box and list_again append (tile, command) pairs to arrays sized
 * once; the header's sort groups them by tile before commands_of reads them. mark separately
 * gathers, per tile, the area that may change.
 */
#include "d3d9/stages/bin.h"

#include <algorithm>
#include <cstring>

namespace standin::d3d9 {

Bins::Bins(int width, int height)
    : width_(width), height_(height), columns_((width + (1 << kShift) - 1) >> kShift),
      rows_((height + (1 << kShift) - 1) >> kShift)
{
    const auto count = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    tiles_.resize(count);
    for (int row = 0; row < rows_; ++row) {
        for (int column = 0; column < columns_; ++column) {
            // Edge tiles are cut to the target: a width of 100 gives (100 + 63) >> 6 = 2 columns,
            // the second from x = 64 to 100.
            tiles_[static_cast<std::size_t>(row * columns_ + column)].box = {
                column << kShift, row << kShift, std::min(width, (column + 1) << kShift),
                std::min(height, (row + 1) << kShift)};
        }
    }
    const std::size_t entries = kListEntries + count; // room for a fill over every tile
    entry_tile_.resize(entries);
    entry_command_.resize(entries);
    last_entry_tile_.resize(entries);
    last_entry_command_.resize(entries);
    // One element more than there are tiles, so that commands_of can read first_[t + 1] for the
    // last tile too.
    first_.assign(count + 1, 0);
    list_.resize(entries);
}

bool Bins::room(int more) const
{
    return entries_ + more <= static_cast<int>(entry_tile_.size());
}

void Bins::list(int tile, int command)
{
    // No bound is checked here: room must have been asked first, or the writes run past the
    // arrays.
    const auto k = static_cast<std::size_t>(entries_++);
    entry_tile_[k] = tile;
    entry_command_[k] = command;
}

void Bins::list_line(const PlannedLine& line, int command)
{
    const bool x_major = (line.flags & PlannedLine::kXMajor) != 0;
    const i64 minor_limit = x_major ? height_ : width_;
    for_each_tile(line.walk, kShift, minor_limit, [&](i64 major, i64 first, i64 last) {
        for (i64 minor = first; minor <= last; ++minor) {
            const i64 tile = x_major ? minor * columns_ + major : major * columns_ + minor;
            list(static_cast<int>(tile), command);
        }
    });
}

void Bins::list_box(const PixelBox& box, int command)
{
    for_each_cell(box, kShift,
                  [&](int column, int row) { list(row * columns_ + column, command); });
}

void Bins::list_again(int first, int count)
{
    const auto from = static_cast<std::size_t>(first);
    const auto to = static_cast<std::size_t>(entries_);
    const auto n = static_cast<std::size_t>(count);
    // Command indices are copied unchanged, so they fit only if the repeated commands sit at the
    // same indices in this scene as in the last.
    std::memcpy(&entry_tile_[to], &last_entry_tile_[from], n * sizeof(std::int32_t));
    std::memcpy(&entry_command_[to], &last_entry_command_[from], n * sizeof(std::int32_t));
    entries_ += count;
}

void Bins::mark(const PixelBox& box)
{
    if (empty(box)) {
        return;
    }
    for_each_cell(box, kShift, [&](int column, int row) {
        Tile& tile = tiles_[static_cast<std::size_t>(row * columns_ + column)];
        tile.changed = united(tile.changed, intersect(box, tile.box));
    });
}

std::span<const std::int32_t> Bins::commands_of(int tile) const
{
    const auto t = static_cast<std::size_t>(tile);
    return {list_.data() + first_[t], static_cast<std::size_t>(first_[t + 1] - first_[t])};
}

void Bins::next_flush()
{
    // Swapped, not copied: the old pairs stay readable for list_again and sort_last, while new
    // ones overwrite the other arrays from index 0.
    entry_tile_.swap(last_entry_tile_);
    entry_command_.swap(last_entry_command_);
    last_entries_ = entries_;
    entries_ = 0;
    for (Tile& tile : tiles_) {
        tile.changed = PixelBox{0, 0, 0, 0};
    }
}

} // namespace standin::d3d9
