// Inside the device stand-in: the frame a device draws, its back buffer and depth buffer,
// and when its scene is flushed. The device's calls record into the scene (scene.h); the
// flush (flush.h) draws it tile by tile and notes what changed for Present. The frame is
// flushed at Present and whenever the scene is full; LockRect flushes too, the one way back
// the platform forces (the caller must see the frame drawn); and while the back buffer is
// locked, every call is drawn as it is made.
#pragma once

#include "d3d9/d3d9.h"
#include "d3d9/stages/flush.h"
#include "d3d9/stages/pages.h"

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
    // a box, a planned line, or the commands of a draw call of the last scene taken again
    // (false, and nothing taken, when they are no longer in place or do not fit).
    void clear(bool colour, std::uint32_t colour_value, bool depth, std::uint16_t z);
    void fill(const FillCommand& fill);
    void add_line(const PlannedLine& line);
    bool take_again(const CallSpan& call);
    // A device call that records ends: while the back buffer is locked, it is drawn now.
    void end_call();
    // The scene being recorded, for the call memory: its number and where its commands and
    // tile entries end.
    std::uint64_t scene_number() const { return scene_.number(); }
    int commands() const { return scene_.recorder().count(); }
    int entries() const { return scene_.bins().entries(); }

    // Draws what is recorded into the buffers.
    void flush();
    // Without the memory of the last scene (for a device that draws every frame from
    // nothing): no command compared with the last scene's, every tile drawn whole.
    void set_remembering(bool on);

    // The back buffer's pixels for LockRect: flushed, and from then on every call drawn as
    // it is made until the lock is given back. Written pixels are shown again at the next
    // Present and drawn whole at the next flush.
    std::uint32_t* lock(const PixelBox& area, bool writable);
    void unlock(const PixelBox& area, bool writable);

    PixelRect pixels() { return {colour_.data(), width_, height_, width_ * 4}; }
    // What changed since the last picture went out, and the picture went out.
    const Damage& damage() const { return flush_.damage(); }
    void picture_sent() { flush_.picture_sent(); }
    // The last flush's tiles, and how many it drew.
    int tiles() const { return flush_.tiles(); }
    int tiles_drawn() const { return flush_.tiles_drawn(); }

private:
    Canvas target()
    {
        return {colour_.data(), depth_.empty() ? nullptr : depth_.data(), width_, height_};
    }
    void before_recording();
    PixelBox take_written();

    int width_;
    int height_;
    D3DFORMAT format_;
    std::vector<std::uint32_t, HugePages<std::uint32_t>> colour_;
    std::vector<std::uint16_t, HugePages<std::uint16_t>> depth_; // empty without a depth buffer
    Scene scene_;
    Flush flush_;
    bool kept_ = false; // the depth left in the tiles was written out for this scene
    int open_locks_ = 0;
    int writable_locks_ = 0;
    PixelBox written_{0, 0, 0, 0}; // handed out for writing since the last flush took it
};

} // namespace standin::d3d9
