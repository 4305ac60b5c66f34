#include "d3d9/frame.h"

namespace standin::d3d9 {

Frame::Frame(int width, int height, D3DFORMAT format, bool depth)
    : width_(width), height_(height), format_(format),
      colour_(static_cast<std::size_t>(width) * height, 0xFF000000u),
      depth_(depth ? static_cast<std::size_t>(width) * height : 0, 0xFFFF), recorder_(depth),
      bins_(width, height), local_(1 << Bins::kShift, depth), damage_(width, height)
{
}

bool Frame::room(int entries) const
{
    return !recorder_.full() && bins_.room(entries);
}

// Before anything of a flush that does not start from a depth Clear is recorded: the depth
// left in the tiles is written out while the commands that made it are still in place.
void Frame::before_recording()
{
    if (!restored_ && has_depth() && !recorder_.start().depth) {
        restore_depth();
    }
    restored_ = true;
}

void Frame::restore_depth()
{
    bins_.sort_last();
    std::vector<Tile>& tiles = bins_.tiles();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (!tiles[i].depth_stored) {
            const Canvas drawn = local_.draw(target(), tiles[i].box, recorder_.last_start(),
                                             recorder_, bins_.commands_of(static_cast<int>(i)));
            TileBuffers::store_depth(drawn, target(), tiles[i].box);
            tiles[i].depth_stored = true;
        }
    }
}

// Where the flush may keep tiles, a command equal to the last flush's at its index changes
// nothing; any other marks the boxes of both. Where the flush has no whole Clear, the
// command's box is marked: only there does it draw. Elsewhere tiles are drawn whole anyway.
int Frame::record(const Command& command, const PixelBox& bounds)
{
    const bool comparing = recorder_.comparing();
    const Recorder::Put put = recorder_.put(command, bounds);
    if (comparing && put.same) {
        return put.index;
    }
    if (comparing) {
        bins_.mark(put.replaced);
    }
    if (comparing || !recorder_.start().any()) {
        bins_.mark(bounds);
    }
    return put.index;
}

void Frame::clear(bool colour, std::uint32_t colour_value, bool depth, std::uint16_t z)
{
    if (recorder_.count() > 0) {
        flush(); // a flush starts from whole Clears only: what is recorded is drawn first
    }
    recorder_.clear_whole(colour, colour_value, depth, z);
}

void Frame::fill(const FillCommand& fill)
{
    if (!room(cells_of(fill.box, Bins::kShift))) {
        flush(); // it always fits once nothing is recorded
    }
    before_recording();
    bins_.list_box(fill.box, record(Command::of_fill(fill), fill.box));
}

bool Frame::begin_draw(const void* inputs, std::size_t input_bytes, const void* vertices,
                       std::size_t vertex_bytes)
{
    const CallRecord* same =
        recorder_.begin_call(inputs, input_bytes, vertices, vertex_bytes, bins_.entries());
    if (same == nullptr || !room(same->entries)) {
        return false;
    }
    before_recording();
    if (!recorder_.start().any()) { // drawn over what the buffers hold: see record
        for (int i = same->first_command; i < same->first_command + same->commands; ++i) {
            bins_.mark(recorder_.bounds(i));
        }
    }
    bins_.list_again(same->first_entry, same->entries);
    recorder_.repeat(*same);
    return true;
}

void Frame::add_line(const PlannedLine& line)
{
    if (!room(bins_.line_entries_at_most())) {
        flush(); // it always fits once nothing is recorded
    }
    before_recording();
    bins_.list_line(line, record(Command::of_line(line), line_bounds(line, width_, height_)));
}

void Frame::end_draw()
{
    recorder_.end_call(bins_.entries());
}

void Frame::end_call()
{
    if (open_locks_ > 0) {
        flush();
    }
}

// Pixels written from outside since the last flush: shown again at the next Present, and
// drawn whole, since what they hold is no longer what their commands drew.
PixelBox Frame::take_written()
{
    const PixelBox written = written_;
    if (writable_locks_ == 0) {
        written_ = PixelBox{0, 0, 0, 0}; // while a lock is open, its pixels stay handed out
    }
    damage_.add(written);
    return written;
}

// A tile is drawn again only where it can change (Tile::changed) when it starts from the
// same whole Clears as when it was last drawn and nothing wrote into it from outside;
// without a whole Clear, only where this flush's commands draw; else whole. A tile drawn
// from anything but whole Clears of every buffer depends on what it held before, so it is
// drawn whole the next time.
void Frame::plan_tiles(const PixelBox& written)
{
    const Start& start = recorder_.start();
    const bool comparing = recorder_.comparing();
    for (int i = recorder_.count(); comparing && i < recorder_.last_count(); ++i) {
        bins_.mark(recorder_.bounds(i)); // commands gone since the last flush
    }
    const bool from_clears = start.colour && (start.depth || !has_depth());
    for (Tile& tile : bins_.tiles()) {
        const bool touched = !empty(intersect(written, tile.box));
        const bool known = comparing && tile.current && !touched;
        if (start.any() && !known) {
            tile.changed = tile.box;
        }
        tile.drawn = !empty(tile.changed);
        tile.current = from_clears && !touched;
    }
}

// The back buffer's pixels of each tile are asked for while the tile before is drawn: they
// are compared with what the tile comes out as, and would otherwise be waited for.
void Frame::draw_tiles()
{
    bins_.sort_drawn();
    const std::vector<Tile>& tiles = bins_.tiles();
    const int count = static_cast<int>(tiles.size());
    const auto following = [&](int from) {
        while (from < count && !tiles[static_cast<std::size_t>(from)].drawn) {
            ++from;
        }
        return from;
    };
    for (int next = following(0); next < count;) {
        const int tile = next;
        next = following(tile + 1);
        if (next < count) {
            prefetch_box(target(), tiles[static_cast<std::size_t>(next)].changed);
        }
        draw_tile(tile);
    }
}

// A tile drawn from a whole depth Clear keeps its depth only in the tile buffer; any other
// writes it back.
void Frame::draw_tile(int index)
{
    Tile& tile = bins_.tiles()[static_cast<std::size_t>(index)];
    const Start& start = recorder_.start();
    const Canvas drawn =
        local_.draw(target(), tile.changed, start, recorder_, bins_.commands_of(index));
    damage_.add(TileBuffers::store_colour(drawn, target(), tile.changed));
    if (drawn.depth != nullptr) {
        if (!start.depth) {
            TileBuffers::store_depth(drawn, target(), tile.changed);
        }
        tile.depth_stored = !start.depth;
    }
}

// With nothing recorded the next flush still compares with the last one.
void Frame::flush()
{
    const PixelBox written = take_written();
    if (recorder_.count() == 0 && !recorder_.start().any()) {
        for (Tile& tile : bins_.tiles()) {
            tile.current = tile.current && empty(intersect(written, tile.box));
        }
        return;
    }
    before_recording();
    plan_tiles(written);
    draw_tiles();
    recorder_.next_flush();
    bins_.next_flush();
    restored_ = false;
}

std::uint32_t* Frame::lock(const PixelBox& area, bool writable)
{
    flush(); // the caller sees, and may change, what Present would show
    ++open_locks_;
    if (writable) {
        ++writable_locks_;
        written_ = united(written_, area);
    }
    return at(colour_.data(), width_, area.left, area.top);
}

void Frame::unlock(const PixelBox& area, bool writable)
{
    --open_locks_;
    if (writable) {
        --writable_locks_;
        written_ = united(written_, area); // written up to now, perhaps after the last flush
    }
}

} // namespace standin::d3d9
