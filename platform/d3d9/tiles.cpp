// The recording and the flush of the tile renderer; tile_draw.cpp draws one tile.
#include "d3d9/tiles.h"

#include "d3d9/d3d9.h"
#include "d3d9/standin.h"
#include "d3d9/tile_draw.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace standin::d3d9 {
namespace {

static_assert(sizeof(Command) == sizeof(PlannedLine) + sizeof(FillCommand) + 8 &&
                  std::is_trivially_copyable_v<Command>,
              "commands compare byte for byte: no padding");

TileFigures figures;

} // namespace

TileFigures tile_figures()
{
    return figures;
}

TileRenderer::TileRenderer(const Canvas& canvas)
    : canvas_(canvas), width_(canvas.width), height_(canvas.height),
      has_depth_(canvas.depth != nullptr), columns_((canvas.width + (1 << kShift) - 1) >> kShift),
      rows_((canvas.height + (1 << kShift) - 1) >> kShift)
{
    const auto tiles = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    const std::size_t entries = kListEntries + tiles; // room for a fill over every tile
    commands_.resize(kCommands);
    bounds_.resize(kCommands);
    entry_tile_.resize(entries);
    entry_command_.resize(entries);
    last_entry_tile_.resize(entries);
    last_entry_command_.resize(entries);
    first_.assign(tiles + 1, 0);
    list_.resize(entries);
    changed_.assign(tiles, PixelBox{0, 0, 0, 0});
    current_.assign(tiles, 0);
    depth_stored_.assign(tiles, 1); // the depth buffer starts filled
    drawing_.assign(tiles, 0);
    damage_.resize(tiles);
    for (std::size_t tile = 0; tile < tiles; ++tile) {
        damage_[tile] = tile_box(static_cast<int>(tile)); // nothing has been shown yet
    }
    const std::size_t size = std::size_t{1} << (2 * kShift);
    tile_colour_.resize(size);
    tile_depth_.resize(has_depth_ ? size : 0);
}

PixelBox TileRenderer::tile_box(int tile) const
{
    const int column = tile % columns_;
    const int row = tile / columns_;
    return {column << kShift, row << kShift, std::min(width_, (column + 1) << kShift),
            std::min(height_, (row + 1) << kShift)};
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

bool TileRenderer::room(int entries) const
{
    return count_ < kCommands && entries_ + entries <= static_cast<int>(entry_tile_.size());
}

// Before anything of a flush that does not start from a depth Clear is recorded: the
// depth left in the tiles is written out while the commands that made it are in place.
void TileRenderer::before_recording()
{
    if (!restored_ && has_depth_ && !start_.depth) {
        restore_depth();
    }
    restored_ = true;
}

// Whether this flush may keep tiles as the last one left them: it starts from the same
// whole Clears of every buffer. Only then do the boxes of what it replaces matter.
bool TileRenderer::comparing() const
{
    return start_.colour && (start_.depth || !has_depth_) && start_ == last_start_;
}

// The command at the next index. Where the flush may keep tiles and the last flush's
// command there is the same, nothing changes; else the boxes of both are marked. Where
// the flush has no whole Clear, the command's box is marked: only there does it draw.
int TileRenderer::record(const Command& command, const PixelBox& bounds)
{
    const int index = count_++;
    const auto at = static_cast<std::size_t>(index);
    const bool compare = comparing() && index < last_count_;
    if (compare && std::memcmp(&commands_[at], &command, sizeof(Command)) == 0) {
        return index;
    }
    if (compare) {
        mark(bounds_[at]);
    }
    commands_[at] = command;
    bounds_[at] = bounds;
    if (comparing() || (!start_.colour && !start_.depth)) {
        mark(bounds);
    }
    return index;
}

void TileRenderer::list(int tile, int command)
{
    const auto k = static_cast<std::size_t>(entries_++);
    entry_tile_[k] = tile;
    entry_command_[k] = command;
}

// The tiles the box overlaps may change inside it.
void TileRenderer::mark(const PixelBox& bounds)
{
    if (bounds.left >= bounds.right || bounds.top >= bounds.bottom) {
        return;
    }
    for (int row = bounds.top >> kShift; row <= (bounds.bottom - 1) >> kShift; ++row) {
        for (int column = bounds.left >> kShift; column <= (bounds.right - 1) >> kShift; ++column) {
            const int tile = row * columns_ + column;
            PixelBox& part = changed_[static_cast<std::size_t>(tile)];
            part = united(part, intersect(bounds, tile_box(tile)));
        }
    }
}

// A line passes through at most columns + rows tiles, as it steps monotonically in both
// coordinates, and for_each_tile may name one more on either side per column of tiles.
bool TileRenderer::add_line(const PlannedLine& line)
{
    const bool x_major = (line.flags & PlannedLine::kXMajor) != 0;
    const i64 minor_limit = x_major ? height_ : width_;
    const AxisRect r = walk_bounds(line.walk, minor_limit);
    const PixelBox bounds =
        x_major ? PixelBox{static_cast<int>(r.major_lo), static_cast<int>(r.minor_lo),
                           static_cast<int>(r.major_hi), static_cast<int>(r.minor_hi)}
                : PixelBox{static_cast<int>(r.minor_lo), static_cast<int>(r.major_lo),
                           static_cast<int>(r.minor_hi), static_cast<int>(r.major_hi)};
    if (at_once()) {
        draw_planned(canvas_, line, {0, 0, width_, height_});
        mark(bounds);
        return true;
    }
    if (!room(3 * (columns_ + rows_))) {
        return false;
    }
    before_recording();
    Command command;
    command.line = line;
    command.fill = FillCommand{};
    const int index = record(command, bounds);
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
    if (at_once()) {
        fill_directly(fill);
        mark(fill.box);
        return true;
    }
    const int left = fill.box.left >> kShift;
    const int top = fill.box.top >> kShift;
    const int right = (fill.box.right - 1) >> kShift;
    const int bottom = (fill.box.bottom - 1) >> kShift;
    if (!room((right - left + 1) * (bottom - top + 1))) {
        return false;
    }
    before_recording();
    Command command = Command{};
    command.fill = fill;
    command.is_fill = 1;
    const int index = record(command, fill.box);
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            list(row * columns_ + column, index);
        }
    }
    return true;
}

bool TileRenderer::repeat(const CallRecord& call)
{
    if (immediate_) {
        return false; // drawn at once instead, as it is planned
    }
    if (call.first_command != count_ || count_ + call.commands > kCommands || !room(call.entries)) {
        return false;
    }
    before_recording();
    const auto from = static_cast<std::size_t>(call.first_entry);
    const auto to = static_cast<std::size_t>(entries_);
    const auto n = static_cast<std::size_t>(call.entries);
    std::memcpy(&entry_tile_[to], &last_entry_tile_[from], n * sizeof(std::int32_t));
    std::memcpy(&entry_command_[to], &last_entry_command_[from], n * sizeof(std::int32_t));
    if (!start_.colour && !start_.depth) { // drawn over what the buffers hold: see record
        for (int i = count_; i < count_ + call.commands; ++i) {
            mark(bounds_[static_cast<std::size_t>(i)]);
        }
    }
    count_ += call.commands;
    entries_ += call.entries;
    return true;
}

// A counting sort of the entries by tile, keeping their order within a tile, of the tiles
// `only` flags (all, when null): each tile's count, summed into where its entries end,
// then the entries placed from the back, which moves first_[t] to where they start.
void TileRenderer::sort_lists(const std::vector<std::int32_t>& tiles,
                              const std::vector<std::int32_t>& commands, int entries,
                              const std::vector<std::uint8_t>* only)
{
    const std::size_t count = first_.size() - 1;
    const auto wanted = [&](std::size_t tile) { return only == nullptr || (*only)[tile] != 0; };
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
            list_[static_cast<std::size_t>(--first_[tile])] = commands[static_cast<std::size_t>(k)];
        }
    }
}

// Every depth left in the tiles, drawn again from the last flush's whole Clears and
// commands, and written out.
void TileRenderer::restore_depth()
{
    sort_lists(last_entry_tile_, last_entry_command_, last_entries_, nullptr);
    for (int tile = 0; tile < columns_ * rows_; ++tile) {
        if (depth_stored_[static_cast<std::size_t>(tile)] == 0) {
            const PixelBox box = tile_box(tile);
            store_depth(draw_local(tile, box, last_start_), box);
            depth_stored_[static_cast<std::size_t>(tile)] = 1;
        }
    }
}

// Pixels changed from outside: shown again at the next Present, and drawn whole next time.
void TileRenderer::mark_written(const PixelBox& written)
{
    for (int row = written.top >> kShift; row <= (written.bottom - 1) >> kShift; ++row) {
        for (int column = written.left >> kShift; column <= (written.right - 1) >> kShift;
             ++column) {
            const int tile = row * columns_ + column;
            const auto at = static_cast<std::size_t>(tile);
            damage_[at] = united(damage_[at], intersect(written, tile_box(tile)));
            current_[at] = 0;
        }
    }
}

// A tile is drawn again only where it can change (changed_) when it starts from the same
// whole Clears as when it was last drawn and nothing wrote into it from outside; without
// a whole Clear, only where this flush's commands draw; else whole. A tile drawn from
// anything but whole Clears of every buffer depends on what it held before, so it is
// drawn whole the next time.
bool TileRenderer::flush(const PixelBox& written)
{
    const bool outside = !empty(written);
    if (outside) {
        mark_written(written);
    }
    if (count_ == 0 && !start_.colour && !start_.depth) {
        return false;
    }
    before_recording();
    const bool comparable = comparing() && !always_draw_;
    for (int i = count_; comparable && i < last_count_; ++i) {
        mark(bounds_[static_cast<std::size_t>(i)]); // commands gone since the last flush
    }
    const bool from_clears = start_.colour && (start_.depth || !has_depth_);
    const bool cleared = start_.colour || start_.depth;
    const int tiles = columns_ * rows_;
    for (int tile = 0; tile < tiles; ++tile) {
        const auto at = static_cast<std::size_t>(tile);
        const bool touched = outside && !empty(intersect(written, tile_box(tile)));
        const bool known = comparable && current_[at] != 0 && !touched;
        if (cleared && !known) {
            changed_[at] = tile_box(tile);
        }
        drawing_[at] = empty(changed_[at]) ? 0 : 1;
        figures.kept += known && drawing_[at] == 0 ? 1 : 0;
        current_[at] = from_clears && !touched ? 1 : 0;
    }
    if (immediate_) {
        damage_directly();
        start_next();
        return true;
    }
    sort_lists(entry_tile_, entry_command_, entries_, &drawing_);
    // The back buffer's pixels of each tile, asked for while the tile before is drawn:
    // they are compared with what the tile comes out as, and would otherwise be waited for.
    int next = 0;
    const auto following = [&](int from) {
        while (from < tiles && drawing_[static_cast<std::size_t>(from)] == 0) {
            ++from;
        }
        return from;
    };
    next = following(0);
    if (next < tiles) {
        prefetch_box(canvas_.colour, width_, changed_[static_cast<std::size_t>(next)]);
    }
    while (next < tiles) {
        const int tile = next;
        next = following(tile + 1);
        if (next < tiles) {
            prefetch_box(canvas_.colour, width_, changed_[static_cast<std::size_t>(next)]);
        }
        draw_tile(tile, changed_[static_cast<std::size_t>(tile)]);
        ++figures.drawn;
    }
    start_next();
    return true;
}

void TileRenderer::fill_directly(const FillCommand& fill)
{
    if ((fill.flags & D3DCLEAR_TARGET) != 0) {
        fill_box(canvas_.colour, width_, fill.box, fill.colour);
    }
    if ((fill.flags & D3DCLEAR_ZBUFFER) != 0 && canvas_.depth != nullptr) {
        fill_box(canvas_.depth, width_, fill.box, static_cast<std::uint16_t>(fill.depth));
    }
}

// Many commands over what the buffers hold are drawn straight into them rather than
// moving every tile into the tile buffers and back: once kDirect are recorded without a
// whole Clear, those are drawn, and every one after them as it comes, until the flush.
// They are neither kept nor listed (nothing compares with a flush without whole Clears),
// so the calls that record them are not repeated (listing()).
bool TileRenderer::at_once()
{
    if (immediate_ || start_.colour || start_.depth || count_ < kDirect) {
        return immediate_;
    }
    before_recording();
    const PixelBox all{0, 0, width_, height_};
    for (int i = 0; i < count_; ++i) {
        const Command& command = commands_[static_cast<std::size_t>(i)];
        if (command.is_fill == 0) {
            draw_planned(canvas_, command.line, all);
        } else {
            fill_directly(command.fill);
        }
    }
    immediate_ = true;
    return true;
}

// After a flush drawn at once: what its commands may have changed is shown again.
void TileRenderer::damage_directly()
{
    for (int tile = 0; tile < columns_ * rows_; ++tile) {
        const auto at = static_cast<std::size_t>(tile);
        damage_[at] = united(damage_[at], changed_[at]);
        figures.drawn += drawing_[at];
    }
}

// This flush's entries become the last ones; the next flush starts empty.
void TileRenderer::start_next()
{
    entry_tile_.swap(last_entry_tile_);
    entry_command_.swap(last_entry_command_);
    last_entries_ = entries_;
    last_count_ = count_;
    last_start_ = start_;
    count_ = 0;
    entries_ = 0;
    start_ = Start{};
    restored_ = false;
    immediate_ = false;
    std::fill(changed_.begin(), changed_.end(), PixelBox{0, 0, 0, 0});
}

void TileRenderer::clear_damage()
{
    std::fill(damage_.begin(), damage_.end(), PixelBox{0, 0, 0, 0});
}

} // namespace standin::d3d9
