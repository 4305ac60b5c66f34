// Inside the device stand-in: the record stage of Clear and DrawPrimitive. What the calls
// draw is recorded as commands and drawn later, tile by tile (flush.h). Commands stay in
// place from one flush to the next, so that a command can be compared with the one the last
// flush had at the same index, and a draw call that the call memory finds (call_memory.h)
// can take its commands again.
#pragma once

#include "d3d9/stages/setup.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace standin::d3d9 {

// A rectangle Clear: the box, the D3DCLEAR_* flags, the colour and depth. Four 4-byte
// fields beside the box and no padding, so that fills compare byte for byte.
struct FillCommand {
    PixelBox box;
    std::uint32_t flags;
    std::uint32_t colour;
    std::uint32_t depth;
    std::uint32_t unused = 0;
};

// A recorded line or rectangle Clear. A fill has an all-zero line, a line an all-zero fill.
struct Command {
    PlannedLine line;
    FillCommand fill;
    std::uint32_t is_fill = 0;
    std::uint32_t unused = 0;

    static Command of_line(const PlannedLine& line);
    static Command of_fill(const FillCommand& fill);
};

// The whole Clears a flush starts from, of the back buffer and of the depth buffer.
struct Start {
    bool colour = false;
    bool depth = false;
    std::uint32_t colour_value = 0;
    std::uint16_t z = 0;
    bool any() const { return colour || depth; }
    bool operator==(const Start&) const = default;
};

class Recorder {
public:
    static constexpr int kCommands = 4096; // recorded between flushes, at most

    // For a device with or without a depth buffer. Allocates all it will need; throws
    // std::bad_alloc when memory runs out.
    explicit Recorder(bool has_depth);

    // This flush: its whole Clears, and its commands [0, count()).
    const Start& start() const { return start_; }
    int count() const { return count_; }
    bool full() const { return count_ == kCommands; }
    // A whole Clear: only before anything else is recorded in this flush.
    void clear_whole(bool colour, std::uint32_t colour_value, bool depth, std::uint16_t z);
    // Whether this flush starts as the last one did, from the same whole Clears of every
    // buffer: only then can a tile keep what the last flush drew.
    bool comparing() const;

    // Puts the command at the next index; `same` when the last flush's command there was
    // equal to it byte for byte, `replaced` the box of the last flush's command there (empty
    // when there was none).
    struct Put {
        int index;
        bool same;
        PixelBox replaced;
    };
    Put put(const Command& command, const PixelBox& bounds);
    const Command& command(int index) const { return commands_[static_cast<std::size_t>(index)]; }
    // A box around every pixel the command may draw.
    const PixelBox& bounds(int index) const { return bounds_[static_cast<std::size_t>(index)]; }

    // The last flush: its whole Clears and the number of its commands, which stay in place
    // at the indices this flush has not reached.
    const Start& last_start() const { return last_start_; }
    int last_count() const { return last_count_; }

    // This flush's commands and Clears become the last ones; the next starts empty.
    void next_flush();
    // The next `count` commands are taken again as the last flush had them in place.
    void repeat(int count) { count_ += count; }

private:
    bool has_depth_;
    std::vector<Command> commands_;
    std::vector<PixelBox> bounds_;
    int count_ = 0;
    int last_count_ = 0;
    Start start_;
    Start last_start_;
};

} // namespace standin::d3d9
