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

// Bit k set when pixels [4k, 4k + 4) of the two rows of n <= 128 pixels differ.
std::uint32_t differing_blocks(const std::uint32_t* a, const std::uint32_t* b, int n)
{
    std::uint32_t mask = 0;
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        const bool same = _mm_movemask_epi8(_mm_cmpeq_epi32(x, y)) == 0xFFFF;
        mask |= same ? 0u : 1u << (i / 4);
    }
#endif
    for (; i < n; ++i) {
        mask |= a[i] != b[i] ? 1u << (i / 4) : 0u;
    }
    return mask;
}

// Asks for the cache lines of a box of pixels, without waiting for them: the rows lie a
// whole buffer row apart, which the processor's own prefetching does not follow far.
void prefetch_box(const std::uint32_t* pixels, int width, const PixelBox& box)
{
    for (int y = box.top; y < box.bottom; ++y) {
        const std::uint32_t* row = at(pixels, width, 0, y);
        for (int x = box.left; x < box.right; x += 16) {
            __builtin_prefetch(row + x);
        }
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

PixelBox TileRenderer::tile_box(int tile) const
{
    const int column = tile % columns_;
    const int row = tile / columns_;
    return {column << kShift, row << kShift, std::min(width_, (column + 1) << kShift),
            std::min(height_, (row + 1) << kShift)};
}

// Draws the tile into the tile buffers, whose pixel (0, 0) is the tile's top left: the
// whole Clears of `start`, or else what the buffers hold there, then the tile's commands
// in the order they came, each cut to the tile. Returns the tile buffers as a canvas.
Canvas TileRenderer::draw_local(const Canvas& canvas, int tile, const Start& start,
                                const Lists& lists)
{
    const PixelBox box = tile_box(tile);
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
    for (std::int32_t k = lists.head[static_cast<std::size_t>(tile)]; k >= 0;
         k = lists.next[static_cast<std::size_t>(k)]) {
        const Command& command =
            lists.commands[static_cast<std::size_t>(lists.entry[static_cast<std::size_t>(k)])];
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
// box of the pixels that differed, to 4 pixels across. Comparing first costs little more
// than writing: the write would have to fetch those cache lines anyway.
PixelBox TileRenderer::store_colour(const Canvas& canvas, const Canvas& local,
                                    const PixelBox& box) const
{
    const int w = local.width;
    std::uint32_t columns = 0; // blocks of 4 that differ in any row
    int top = local.height;
    int bottom = 0;
    for (int y = 0; y < local.height; ++y) {
        const std::uint32_t* drawn = at(local.colour, w, 0, y);
        std::uint32_t* held = at(canvas.colour, width_, box.left, box.top + y);
        const std::uint32_t blocks = differing_blocks(drawn, held, w);
        if (blocks == 0) {
            continue;
        }
        columns |= blocks;
        top = std::min(top, y);
        bottom = y + 1;
        std::memcpy(held, drawn, static_cast<std::size_t>(w) * 4);
    }
    if (columns == 0) {
        return {0, 0, 0, 0};
    }
    const int first = 4 * std::countr_zero(columns);
    const int last = std::min(w, 4 * (32 - std::countl_zero(columns)));
    return {box.left + first, box.top + top, box.left + last, box.top + bottom};
}

void TileRenderer::store_depth(const Canvas& canvas, const Canvas& local, const PixelBox& box) const
{
    copy_box<std::uint16_t>(local.depth, local.width, 0, 0, canvas.depth, width_, box.left, box.top,
                            local.width, local.height);
}

// A tile drawn from a whole depth Clear keeps its depth only in the tile buffer; any
// other writes it back.
void TileRenderer::draw_tile(const Canvas& canvas, int tile)
{
    const auto at_tile = static_cast<std::size_t>(tile);
    const PixelBox box = tile_box(tile);
    prefetch_box(canvas.colour, width_, box); // arrives while the tile is drawn
    const Canvas local = draw_local(canvas, tile, start_, {commands_, head_, entry_, next_});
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
        const Canvas local = draw_local(canvas, tile, last_start_,
                                        {last_commands_, last_head_, last_entry_, last_next_});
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

// A tile is kept when it starts from the same whole Clears as when it was last drawn,
// nothing wrote into it from outside, and its list is the same: what it holds is what
// drawing it again would give, in both buffers. A tile drawn from anything but whole
// Clears of every buffer depends on what it held before, so it is never kept next time.
void TileRenderer::flush(const Canvas& canvas, const PixelBox& written)
{
    const bool outside = !empty(written);
    if (outside) {
        mark_written(written);
    }
    if (count_ == 0 && !start_.colour && !start_.depth) {
        return;
    }
    if (has_depth_ && !start_.depth) {
        restore_depth(canvas);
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
        const bool touched = outside && !empty(intersect(written, tile_box(tile)));
        const bool kept = comparable && current_[at] != 0 && !touched && same_list(tile);
        if (!kept && (head_[at] >= 0 || start_.colour || start_.depth)) {
            draw_tile(canvas, tile);
            ++figures.drawn;
        }
        figures.kept += kept ? 1 : 0;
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
    std::fill(damage_.begin(), damage_.end(), PixelBox{0, 0, 0, 0});
}

} // namespace standin::d3d9
