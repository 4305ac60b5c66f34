// Inside the device stand-in: the frame a device draws, and the flush that ties the stages
// together. Clears and lines are recorded (record.h) and listed in the tiles they draw in
// (bin.h); a flush draws tile by tile (rasterize.h) and notes what changed (damage.h).
// The device flushes at Present and whenever the record is full; LockRect flushes too, the
// one way back the platform forces (the caller must see the frame drawn); and while the
// back buffer is locked, every call is drawn as it is made.
//
// A flush draws as little as it can. A command recorded at the index where the last flush
// had one equal to it byte for byte changes nothing; any other marks, in the tiles, the box
// around every pixel it and the command it replaces may draw. A tile drawn from the same
// whole Clears as last time can differ from what it holds only inside those boxes: every
// other pixel is drawn by the same commands in the same order. Only that part is drawn
// again, and a tile without one is not drawn at all. A depth that a whole Clear started is
// never written out: before a flush that does not clear the depth, it is drawn again from
// the commands that made it.
#pragma once

#include "d3d9/bin.h"
#include "d3d9/d3d9.h"
#include "d3d9/damage.h"
#include "d3d9/pages.h"
#include "d3d9/rasterize.h"
#include "d3d9/record.h"

#include <cstdint>
#include <vector>

namespace standin::d3d9 {

class Frame {
public:
    // A back buffer of width x height pixels in the format asked for (X8R8G8B8 or A8R8G8B8,
    // the top byte of every pixel 0xFF), with a D16 depth buffer or none. Allocates all it
    // will need; throws std::bad_alloc when memory runs out.
    Frame(int width, int height, D3DFORMAT format, bool depth);

    int width() const { return width_; }
    int height() const { return height_; }
    D3DFORMAT format() const { return format_; }
    bool has_depth() const { return !depth_.empty(); }

    // Recording, from the device's calls: a whole Clear of either buffer or both, a Clear of
    // a box, and a draw call's lines between begin_draw and end_draw. begin_draw is true
    // when the call is the last flush's call at the same place with the same inputs, whose
    // commands it has taken again: its lines need not be planned.
    void clear(bool colour, std::uint32_t colour_value, bool depth, std::uint16_t z);
    void fill(const FillCommand& fill);
    bool begin_draw(const void* inputs, std::size_t input_bytes, const void* vertices,
                    std::size_t vertex_bytes);
    void add_line(const PlannedLine& line);
    void end_draw();
    // A device call that records ends: while the back buffer is locked, it is drawn now.
    void end_call();

    // Draws what is recorded into the buffers.
    void flush();

    // The back buffer's pixels for LockRect: flushed, and from then on every call drawn as
    // it is made until the lock is given back. Written pixels are shown again at the next
    // Present and drawn whole at the next flush.
    std::uint32_t* lock(const PixelBox& area, bool writable);
    void unlock(const PixelBox& area, bool writable);

    PixelRect pixels() { return {colour_.data(), width_, height_, width_ * 4}; }
    Damage& damage() { return damage_; }
    // The tiles as the last flush left them, for the test interface's readings.
    const std::vector<Tile>& tiles() const { return bins_.tiles(); }

private:
    Canvas target()
    {
        return {colour_.data(), depth_.empty() ? nullptr : depth_.data(), width_, height_};
    }
    bool room(int entries) const;
    void before_recording();
    int record(const Command& command, const PixelBox& bounds);
    void restore_depth();
    PixelBox take_written();
    void plan_tiles(const PixelBox& written);
    void draw_tiles();
    void draw_tile(int tile);

    int width_;
    int height_;
    D3DFORMAT format_;
    std::vector<std::uint32_t, HugePages<std::uint32_t>> colour_;
    std::vector<std::uint16_t, HugePages<std::uint16_t>> depth_; // empty without a depth buffer
    Recorder recorder_;
    Bins bins_;
    TileBuffers local_;
    Damage damage_;
    bool restored_ = false; // the depth left in the tiles was written out for this flush
    int open_locks_ = 0;
    int writable_locks_ = 0;
    PixelBox written_{0, 0, 0, 0}; // handed out for writing since the last flush took it
};

} // namespace standin::d3d9
