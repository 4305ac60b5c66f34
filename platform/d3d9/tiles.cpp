#include "d3d9/tiles.h"

#include "d3d9/d3d9.h"
#include "d3d9/standin.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

PixelBox united(const PixelBox& a, const PixelBox& b)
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

template <typename T> T* at(T* buffer, int width, int x, int y)
{
    return buffer + static_cast<std::ptrdiff_t>(y) * width + x;
}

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

// Bit i set when pixel i of the two rows of n <= 64 pixels differs; without a branch per
// pixel, which would be mispredicted wherever lines cross a row.
std::uint64_t differing_pixels(const std::uint32_t* a, const std::uint32_t* b, int n)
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
    bounds_.resize(kCommands);
    last_bounds_.resize(kCommands);
    entry_tile_.resize(entries);
    entry_command_.resize(entries);
    last_entry_tile_.resize(entries);
    last_entry_command_.resize(entries);
    first_.assign(tiles + 1, 0);
    last_first_.assign(tiles + 1, 0);
    list_.resize(entries);
    last_list_.resize(entries);
    current_.assign(tiles, 0);
    depth_stored_.assign(tiles, 1); // the depth buffer starts filled
    damage_.resize(tiles);
    for (std::size_t tile = 0; tile < tiles; ++tile) {
        damage_[tile] = tile_box(static_cast<int>(tile)); // nothing has been shown yet
    }
    const std::size_t size = std::size_t{1} << (2 * kShift);
    tile_colour_.resize(size);
    tile_depth_.resize(depth ? size : 0);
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
    const auto k = static_cast<std::size_t>(entries_++);
    entry_tile_[k] = tile;
    entry_command_[k] = command;
}

// A counting sort of the entries by tile, which keeps their order within a tile: first
// each tile's count, summed into where each tile's entries end, then the entries placed
// from the back, which moves first_[t] back to where tile t's entries start.
void TileRenderer::sort_lists()
{
    const std::size_t tiles = first_.size() - 1;
    std::fill(first_.begin(), first_.end(), 0);
    for (int k = 0; k < entries_; ++k) {
        ++first_[static_cast<std::size_t>(entry_tile_[static_cast<std::size_t>(k)])];
    }
    for (std::size_t t = 1; t < tiles; ++t) {
        first_[t] += first_[t - 1];
    }
    first_[tiles] = entries_;
    for (int k = entries_ - 1; k >= 0; --k) {
        const auto tile = static_cast<std::size_t>(entry_tile_[static_cast<std::size_t>(k)]);
        list_[static_cast<std::size_t>(--first_[tile])] =
            entry_command_[static_cast<std::size_t>(k)];
    }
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
    same_[static_cast<std::size_t>(index)] = kUnknown;
    const bool x_major = (line.flags & PlannedLine::kXMajor) != 0;
    const i64 minor_limit = x_major ? height_ : width_;
    const AxisRect r = walk_bounds(line.walk, minor_limit);
    bounds_[static_cast<std::size_t>(index)] =
        x_major ? PixelBox{static_cast<int>(r.major_lo), static_cast<int>(r.minor_lo),
                           static_cast<int>(r.major_hi), static_cast<int>(r.minor_hi)}
                : PixelBox{static_cast<int>(r.minor_lo), static_cast<int>(r.major_lo),
                           static_cast<int>(r.minor_hi), static_cast<int>(r.major_hi)};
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
    if (count_ >= kCommands || entries_ + tiles > static_cast<int>(entry_tile_.size())) {
        return false;
    }
    const int index = count_++;
    Command& command = commands_[static_cast<std::size_t>(index)];
    command = Command{};
    command.fill = fill;
    command.is_fill = 1;
    bounds_[static_cast<std::size_t>(index)] = fill.box;
    same_[static_cast<std::size_t>(index)] = kUnknown;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            list(row * columns_ + column, index);
        }
    }
    return true;
}

bool TileRenderer::repeat(const CallRecord& call)
{
    if (call.first_command != count_ || count_ + call.commands > kCommands ||
        entries_ + call.entries > kListEntries) {
        return false;
    }
    const auto first = static_cast<std::size_t>(call.first_command);
    const auto n = static_cast<std::size_t>(call.commands);
    std::memcpy(&commands_[first], &last_commands_[first], n * sizeof(Command));
    std::memcpy(&bounds_[first], &last_bounds_[first], n * sizeof(PixelBox));
    std::fill_n(same_.begin() + static_cast<std::ptrdiff_t>(first), n, std::uint8_t{kSame});
    const auto from = static_cast<std::size_t>(call.first_entry);
    const auto to = static_cast<std::size_t>(entries_);
    const auto e = static_cast<std::size_t>(call.entries);
    std::memcpy(&entry_tile_[to], &last_entry_tile_[from], e * sizeof(std::int32_t));
    std::memcpy(&entry_command_[to], &last_entry_command_[from], e * sizeof(std::int32_t));
    count_ += call.commands;
    entries_ += call.entries;
    return true;
}

// Where the tile can differ from what it was last drawn to: around every command of its
// list that is not the same as last time, and every command of its last list that is not
// the same now (a command that is the same lights the same tiles, so it is in both lists,
// in the same order among the others that are the same).
PixelBox TileRenderer::changed_part(int tile) const
{
    const auto t = static_cast<std::size_t>(tile);
    PixelBox part{0, 0, 0, 0};
    for (std::int32_t k = first_[t]; k < first_[t + 1]; ++k) {
        const auto command = static_cast<std::size_t>(list_[static_cast<std::size_t>(k)]);
        if (same_[command] != kSame) {
            part = united(part, bounds_[command]);
        }
    }
    for (std::int32_t k = last_first_[t]; k < last_first_[t + 1]; ++k) {
        const std::int32_t command = last_list_[static_cast<std::size_t>(k)];
        if (command >= count_ || same_[static_cast<std::size_t>(command)] != kSame) {
            part = united(part, last_bounds_[static_cast<std::size_t>(command)]);
        }
    }
    return intersect(part, tile_box(tile));
}

PixelBox TileRenderer::tile_box(int tile) const
{
    const int column = tile % columns_;
    const int row = tile / columns_;
    return {column << kShift, row << kShift, std::min(width_, (column + 1) << kShift),
            std::min(height_, (row + 1) << kShift)};
}

// Draws the box of the tile (all of it, or a part) into the tile buffers, whose pixel
// (0, 0) is the box's top left: the whole Clears of `start`, or else what the buffers hold
// there, then the tile's commands in the order they came, each cut to the box. Returns the
// tile buffers as a canvas of the box.
Canvas TileRenderer::draw_local(const Canvas& canvas, int tile, const PixelBox& box,
                                const Start& start, const Lists& lists)
{
    const int w = box.right - box.left;
    const int h = box.bottom - box.top;
    const Canvas local{tile_colour_.data(), has_depth_ ? tile_depth_.data() : nullptr, w, h};
    const PixelBox all{0, 0, w, h};
    if (start.colour) {
        fill_box(local.colour, w, all, start.colour_value);
    } else {
        copy_box<std::uint32_t>(canvas.colour, width_, box.left, box.top, local.colour, w, 0, 0, w,
                                h);
    }
    if (local.depth != nullptr && start.depth) {
        fill_box(local.depth, w, all, start.z);
    } else if (local.depth != nullptr) {
        copy_box<std::uint16_t>(canvas.depth, width_, box.left, box.top, local.depth, w, 0, 0, w,
                                h);
    }
    const auto t = static_cast<std::size_t>(tile);
    for (std::int32_t k = lists.first[t]; k < lists.first[t + 1]; ++k) {
        const Command& command =
            lists.commands[static_cast<std::size_t>(lists.list[static_cast<std::size_t>(k)])];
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

// Writes the rows of the tile that differ from what the back buffer holds; returns the
// box of the pixels that differed. Comparing first costs little more than writing: the
// write would have to fetch those cache lines anyway.
PixelBox TileRenderer::store_colour(const Canvas& canvas, const Canvas& local,
                                    const PixelBox& box) const
{
    const int w = local.width;
    std::uint64_t columns = 0; // pixels that differ in any row
    int top = local.height;
    int bottom = 0;
    for (int y = 0; y < local.height; ++y) {
        const std::uint32_t* drawn = at(local.colour, w, 0, y);
        std::uint32_t* held = at(canvas.colour, width_, box.left, box.top + y);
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

void TileRenderer::store_depth(const Canvas& canvas, const Canvas& local, const PixelBox& box) const
{
    copy_box<std::uint16_t>(local.depth, local.width, 0, 0, canvas.depth, width_, box.left, box.top,
                            local.width, local.height);
}

// A tile drawn from a whole depth Clear keeps its depth only in the tile buffer; any
// other writes it back.
void TileRenderer::draw_tile(const Canvas& canvas, int tile, const PixelBox& box)
{
    const auto at_tile = static_cast<std::size_t>(tile);
    const Canvas local = draw_local(canvas, tile, box, start_, {commands_, first_, list_});
    damage_[at_tile] = united(damage_[at_tile], store_colour(canvas, local, box));
    if (local.depth != nullptr) {
        if (!start_.depth) {
            store_depth(canvas, local, box);
        }
        depth_stored_[at_tile] = start_.depth ? 0 : 1;
    }
}

// Before a flush that starts from what the depth buffer holds: every depth that was left
// in the tiles is drawn again, from the last flush's whole Clears and lists that made it,
// and written out.
void TileRenderer::restore_depth(const Canvas& canvas)
{
    for (int tile = 0; tile < columns_ * rows_; ++tile) {
        if (depth_stored_[static_cast<std::size_t>(tile)] != 0) {
            continue;
        }
        const Canvas local = draw_local(canvas, tile, tile_box(tile), last_start_,
                                        {last_commands_, last_first_, last_list_});
        store_depth(canvas, local, tile_box(tile));
        depth_stored_[static_cast<std::size_t>(tile)] = 1;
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
            damage_[tile] =
                united(damage_[tile], intersect(written, tile_box(static_cast<int>(tile))));
            current_[tile] = 0;
        }
    }
}

// A tile is drawn again only where it can change (changed_part) when it starts from the
// same whole Clears as when it was last drawn and nothing wrote into it from outside:
// elsewhere what it holds is what drawing it again would give, in both buffers. A tile
// drawn from anything but whole Clears of every buffer depends on what it held before, so
// it is drawn whole the next time.
bool TileRenderer::flush(const Canvas& canvas, const PixelBox& written)
{
    const bool outside = !empty(written);
    if (outside) {
        mark_written(written);
    }
    if (count_ == 0 && !start_.colour && !start_.depth) {
        return false;
    }
    if (has_depth_ && !start_.depth) {
        restore_depth(canvas);
    }
    sort_lists();
    const bool from_clears = start_.colour && (start_.depth || !has_depth_);
    const bool comparable = from_clears && start_ == last_start_ && !always_draw_;
    if (comparable) {
        for (int i = 0; i < count_; ++i) {
            const auto at = static_cast<std::size_t>(i);
            if (same_[at] == kUnknown) {
                const bool same =
                    i < last_count_ &&
                    std::memcmp(&commands_[at], &last_commands_[at], sizeof(Command)) == 0;
                same_[at] = same ? kSame : kChanged;
            }
        }
    }
    for (int tile = 0; tile < columns_ * rows_; ++tile) {
        const auto at = static_cast<std::size_t>(tile);
        const PixelBox whole = tile_box(tile);
        const bool touched = outside && !empty(intersect(written, whole));
        const bool known = comparable && current_[at] != 0 && !touched;
        const PixelBox part = known ? changed_part(tile) : whole;
        const bool listed = first_[at + 1] > first_[at];
        if (!empty(part) && (listed || start_.colour || start_.depth)) {
            draw_tile(canvas, tile, part);
            ++figures.drawn;
        }
        figures.kept += known && empty(part) ? 1 : 0;
        current_[at] = from_clears && !touched ? 1 : 0;
    }
    start_next();
    return true;
}

// This flush's commands and lists become the last ones; the next flush starts empty.
void TileRenderer::start_next()
{
    commands_.swap(last_commands_);
    bounds_.swap(last_bounds_);
    first_.swap(last_first_);
    list_.swap(last_list_);
    entry_tile_.swap(last_entry_tile_);
    entry_command_.swap(last_entry_command_);
    last_count_ = count_;
    last_start_ = start_;
    count_ = 0;
    entries_ = 0;
    start_ = Start{};
}

void TileRenderer::clear_damage()
{
    std::fill(damage_.begin(), damage_.end(), PixelBox{0, 0, 0, 0});
}

} // namespace standin::d3d9
