// Inside the device stand-in: the record stage of Clear and DrawPrimitive. What the calls
// draw is recorded as commands and drawn later, tile by tile (frame.h). Commands stay in
// place from one flush to the next, so that a command can be compared with the one the last
// flush had at the same index. Beside them, the call memory: the draw calls of the last
// flush by their inputs (the transform, the render states that act on lines and the
// vertices read), so that a DrawPrimitive whose inputs are, byte for byte, those of the call
// at the same place last time takes the commands that call recorded instead of
// transforming, clipping and planning its lines again: they would come out the same.
#pragma once

#include "d3d9/setup.h"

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

// What one draw call recorded: its commands [first_command, first_command + commands) and
// the tile entries they were listed with, [first_entry, first_entry + entries) (bin.h).
struct CallRecord {
    int first_command = 0;
    int commands = 0;
    int first_entry = 0;
    int entries = 0;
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

    // A draw call begins, with its inputs in two blocks of bytes; its tile entries start at
    // `first_entry`. Returns the record of the last flush's call at the same place when its
    // inputs were the same and its commands are still in place, else null.
    const CallRecord* begin_call(const void* a, std::size_t a_bytes, const void* b,
                                 std::size_t b_bytes, int first_entry);
    // The call takes again the commands the last flush's call recorded.
    void repeat(const CallRecord& call) { count_ += call.commands; }
    // The call begun last ends; its tile entries end at `entries_end`.
    void end_call(int entries_end);

    // This flush's commands, Clears and calls become the last ones; the next starts empty.
    void next_flush();

private:
    struct Call {
        CallRecord record;
        std::size_t input = 0; // its inputs at input_[input, input + bytes)
        std::size_t bytes = 0;
    };

    bool has_depth_;
    std::vector<Command> commands_;
    std::vector<PixelBox> bounds_;
    int count_ = 0;
    int last_count_ = 0;
    Start start_;
    Start last_start_;
    std::vector<Call> calls_;
    std::vector<Call> last_calls_;
    std::vector<std::byte> input_;
    std::vector<std::byte> last_input_;
    std::size_t used_ = 0;
    bool open_ = false; // a call was begun in this flush and has not ended
};

} // namespace standin::d3d9
