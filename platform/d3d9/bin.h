// Inside the device stand-in: the bin stage. The render target is cut into tiles of 64 x 64
// pixels; every recorded command is listed in the tiles it may draw in, so that a tile is
// drawn from its own list alone (frame.h). Each tile keeps what the flushes need to know of
// it from one to the next.
#pragma once

#include "d3d9/setup.h"

#include <cstdint>
#include <span>
#include <vector>

namespace standin::d3d9 {

struct Tile {
    PixelBox box; // its pixels
    // In this flush: where its pixels may come out different from what it holds.
    PixelBox changed{0, 0, 0, 0};
    // Its pixels are what the last flush's whole Clears and commands draw.
    bool current = false;
    // The depth buffer holds its depth; else only the last flush's whole Clears and commands
    // do (frame.h keeps a depth that a whole Clear started in the tile buffer).
    bool depth_stored = true;
    bool drawn = false; // in this flush
};

class Bins {
public:
    static constexpr int kShift = 6;           // tiles of 64 x 64 pixels
    static constexpr int kListEntries = 65536; // tile entries between flushes, at most

    // For a render target of width x height pixels. Allocates all it will need; throws
    // std::bad_alloc when memory runs out.
    Bins(int width, int height);

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    std::vector<Tile>& tiles() { return tiles_; }
    const std::vector<Tile>& tiles() const { return tiles_; }

    // This flush's tile entries: how many, and whether `more` fit.
    int entries() const { return entries_; }
    bool room(int more) const;
    // The most entries one line can take: it passes through at most columns + rows tiles,
    // stepping monotonically in both coordinates, and list_line may name one more on either
    // side per column of tiles.
    int line_entries_at_most() const { return 3 * (columns_ + rows_); }

    // Lists the command in the tiles the line may light, the box overlaps, or again those
    // the last flush's entries [first, first + count) list.
    void list_line(const PlannedLine& line, int command);
    void list_box(const PixelBox& box, int command);
    void list_again(int first, int count);

    // The tiles the box overlaps may change inside it in this flush.
    void mark(const PixelBox& box);

    // Sorts this flush's entries by tile, keeping their order within a tile, for the tiles
    // this flush draws; or the last flush's, for every tile.
    void sort_drawn();
    void sort_last();
    // The commands of the tile, as the last sort left them.
    std::span<const std::int32_t> commands_of(int tile) const;

    // This flush's entries become the last ones; the next flush starts with none, and with
    // no tile marked.
    void next_flush();

private:
    void list(int tile, int command);
    void sort(const std::vector<std::int32_t>& tiles, const std::vector<std::int32_t>& commands,
              int entries, bool drawn_only);

    int width_;
    int height_;
    int columns_;
    int rows_;
    std::vector<Tile> tiles_; // row-major
    // The tile entries (tile, command) in the order they were listed, this flush's and the
    // last one's; sorted by tile into first_ and list_: the commands of tile t are
    // list_[first_[t]] to list_[first_[t + 1]].
    std::vector<std::int32_t> entry_tile_, entry_command_;
    std::vector<std::int32_t> last_entry_tile_, last_entry_command_;
    int entries_ = 0;
    int last_entries_ = 0;
    std::vector<std::int32_t> first_, list_;
};

} // namespace standin::d3d9
