// Inside the device stand-in: the bin stage. The render target is cut into tiles of 64 x 64
// pixels; every recorded command is listed in the tiles it may draw in, so that a tile is
// drawn from its own list alone (flush.h), and the tiles where this scene may draw something
// other than the last one did are marked.
#pragma once

#include "d3d9/stages/setup.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace standin::d3d9 {

// A tile as the scene sees it: its pixels, and where this scene's commands, compared with
// the last scene's, may make them come out different (bin.h's mark).
struct Tile {
    PixelBox box;
    PixelBox changed{0, 0, 0, 0};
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
    // where drawn(tile) is true; or the last flush's, for every tile.
    template <typename Drawn> void sort_drawn(Drawn drawn)
    {
        sort(entry_tile_, entry_command_, entries_, drawn);
    }
    void sort_last()
    {
        sort(last_entry_tile_, last_entry_command_, last_entries_,
             [](std::size_t) { return true; });
    }
    // The commands of the tile, as the last sort left them.
    std::span<const std::int32_t> commands_of(int tile) const;

    // This flush's entries become the last ones; the next flush starts with none, and with
    // no tile marked.
    void next_flush();

private:
    void list(int tile, int command);
    // A counting sort: each tile's count, summed into where its entries end, then the
    // entries placed from the back, which moves first_[t] to where they start.
    template <typename Wanted>
    void sort(const std::vector<std::int32_t>& tiles, const std::vector<std::int32_t>& commands,
              int entries, Wanted wanted)
    {
        const std::size_t count = first_.size() - 1;
        std::fill(first_.begin(), first_.end(), 0);
        for (int k = 0; k < entries; ++k) {
            const auto tile = static_cast<std::size_t>(tiles[static_cast<std::size_t>(k)]);
            first_[tile] += wanted(tile) ? 1 : 0;
        }
        for (std::size_t t = 1; t < count; ++t) {
            first_[t] += first_[t - 1];
        }
        first_[count] = first_[count - 1];
        for (int k = entries - 1; k >= 0; --k) {
            const auto tile = static_cast<std::size_t>(tiles[static_cast<std::size_t>(k)]);
            if (wanted(tile)) {
                list_[static_cast<std::size_t>(--first_[tile])] =
                    commands[static_cast<std::size_t>(k)];
            }
        }
    }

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
