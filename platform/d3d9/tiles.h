// Inside the device stand-in: deferred drawing by tiles, behind IDirect3DDevice9::Clear,
// DrawPrimitive and Present. Clears and planned lines are recorded, each line listed in
// the tiles of 64 x 64 pixels it lights; flush() then draws tile by tile in a buffer of
// one tile's colour and depth, which stays in the cache while its lines are drawn, and
// writes into the back buffer only the rows that came out different.
//
// Commands are kept in place from one flush to the next: a command recorded at the index
// where the last flush had one equal to it byte for byte changes nothing; any other marks,
// in the tiles, the box around every pixel it and the command it replaces may draw. A
// tile drawn from the same whole Clears as last time can differ from what it holds only
// inside those boxes: every other pixel is drawn by the same commands in the same order.
// Only that part is drawn again, and a tile without one is not drawn at all. A depth that
// a whole Clear started is never written out: before a flush that does not clear the depth,
// it is drawn again from the commands that made it. What changed is collected, as a box
// per tile, until a Present shows it (damage()).
#pragma once

#include "d3d9/calls.h"
#include "d3d9/raster.h"

#include <cstdint>
#include <vector>

namespace standin::d3d9 {

// A rectangle Clear as a command: the box, the D3DCLEAR_* flags, the colour and depth.
// Four 4-byte fields beside the box and no padding, so that commands compare byte for byte.
struct FillCommand {
    PixelBox box;
    std::uint32_t flags;
    std::uint32_t colour;
    std::uint32_t depth;
    std::uint32_t unused = 0;
};

// A recorded draw or rectangle Clear. A fill has an all-zero line, a line an all-zero fill.
struct Command {
    PlannedLine line;
    FillCommand fill;
    std::uint32_t is_fill = 0;
    std::uint32_t unused = 0;
};

class TileRenderer {
public:
    static constexpr int kShift = 6;           // tiles of 64 x 64 pixels
    static constexpr int kCommands = 4096;     // recorded between flushes, at most
    static constexpr int kListEntries = 65536; // tile list entries between flushes, at most
    static constexpr int kDirect = 1024;       // commands over the buffers' pixels drawn straight

    // For the canvas's buffers, which must stay where they are while it lives. Allocates
    // everything it will need; throws std::bad_alloc when memory runs out.
    explicit TileRenderer(const Canvas& canvas);

    int columns() const { return columns_; }
    int rows() const { return rows_; }

    // A whole Clear; only while nothing else is recorded (else flush first).
    bool has_commands() const { return count_ > 0; }
    void clear_whole(bool colour, std::uint32_t colour_value, bool depth, std::uint16_t z);

    // Records a line or a fill; false (and nothing recorded) when there is no room until
    // the next flush.
    bool add_line(const PlannedLine& line);
    bool add_fill(const FillCommand& fill);

    // Where the next command and tile entry will go.
    int next_command() const { return count_; }
    int next_entry() const { return entries_; }
    // False once this flush draws what comes at once (a long one without whole Clears):
    // what is recorded from then on cannot be repeated.
    bool listing() const { return !immediate_; }
    // Records again what a call of the last flush recorded, when it starts at the same
    // command (its commands are then still in place, each at its index); false, with
    // nothing recorded, when it does not or there is no room.
    bool repeat(const CallRecord& call);

    // Draws every tile that what was recorded since the last flush changes. `written`
    // holds pixels changed from outside (through LockRect) since the last flush, or is
    // empty: those tiles are reported changed and drawn whole the next time. Returns false
    // when nothing was recorded: the next flush then still compares with the last one.
    bool flush(const PixelBox& written);

    // Per tile, row-major: the box of pixels that changed since clear_damage(), empty when
    // none did. At first, every tile whole.
    const std::vector<PixelBox>& damage() const { return damage_; }
    void clear_damage();

    // When on, every tile with anything to draw is drawn whole at every flush (a reference).
    void set_always_draw(bool on) { always_draw_ = on; }

private:
    struct Start { // the whole Clears that a flush starts from
        bool colour = false;
        bool depth = false;
        std::uint32_t colour_value = 0;
        std::uint16_t z = 0;
        bool operator==(const Start&) const = default;
    };

    bool room(int entries) const;
    bool comparing() const;
    bool at_once();
    void fill_directly(const FillCommand& fill);
    void damage_directly();
    int record(const Command& command, const PixelBox& bounds);
    void list(int tile, int command);
    void mark(const PixelBox& bounds);
    void sort_lists(const std::vector<std::int32_t>& tiles,
                    const std::vector<std::int32_t>& commands, int entries,
                    const std::vector<std::uint8_t>* only);
    PixelBox tile_box(int tile) const;
    Canvas draw_local(int tile, const PixelBox& box, const Start& start);
    PixelBox store_colour(const Canvas& local, const PixelBox& box) const;
    void store_depth(const Canvas& local, const PixelBox& box) const;
    void draw_tile(int tile, const PixelBox& box);
    void before_recording();
    void restore_depth();
    void mark_written(const PixelBox& written);
    void start_next();

    Canvas canvas_;
    int width_;
    int height_;
    bool has_depth_;
    int columns_;
    int rows_;
    bool always_draw_ = false;

    // The commands, in place from flush to flush: count_ of this flush's, last_count_ of the
    // last one's (those beyond count_ are still the last flush's). Per command, a box
    // around every pixel it may draw.
    std::vector<Command> commands_;
    std::vector<PixelBox> bounds_;
    int count_ = 0;
    int last_count_ = 0;
    // The tile entries (tile, command) in the order they were listed, this flush's and the
    // last one's; sorted by tile into first_ and list_ for drawing: the commands of tile t
    // are list_[first_[t]] to list_[first_[t + 1]].
    std::vector<std::int32_t> entry_tile_, entry_command_;
    std::vector<std::int32_t> last_entry_tile_, last_entry_command_;
    int entries_ = 0;
    int last_entries_ = 0;
    std::vector<std::int32_t> first_, list_;

    Start start_;
    Start last_start_;
    bool restored_ = false;  // the depth left in the tiles was written out for this flush
    bool immediate_ = false; // this flush draws what comes at once (at_once)
    // Per tile: where a command changed since the last flush (see above).
    std::vector<PixelBox> changed_;
    // Per tile: its pixels are what last_start_ and the last flush's commands draw.
    std::vector<std::uint8_t> current_;
    // Per tile: the depth buffer holds its depth; else last_start_ and the last flush's
    // commands do.
    std::vector<std::uint8_t> depth_stored_;
    std::vector<std::uint8_t> drawing_; // per tile, during a flush: it is drawn
    std::vector<PixelBox> damage_;
    // One tile's colour and depth while it is drawn.
    std::vector<std::uint32_t> tile_colour_;
    std::vector<std::uint16_t> tile_depth_;
};

} // namespace standin::d3d9
