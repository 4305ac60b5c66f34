// Inside the device stand-in: the draw calls of the last flush, remembered by their
// inputs (the transform, the render states that act on lines and the vertices read), so
// that a DrawPrimitive whose inputs are, byte for byte, those of the call at the same
// place last time can take the commands that call recorded (tiles.h) instead of
// transforming, clipping and planning its lines again: they would come out the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace standin::d3d9 {

// What one call recorded: commands [first_command, first_command + commands) and tile
// entries [first_entry, first_entry + entries) of its flush.
struct CallRecord {
    int first_command = 0;
    int commands = 0;
    int first_entry = 0;
    int entries = 0;
};

class CallMemory {
public:
    static constexpr std::size_t kInputBytes = 65536; // remembered per flush, at most

    CallMemory();

    // The call about to be recorded, with its inputs in two blocks of bytes, which start
    // at the renderer's first free command and entry. Returns the record of the call at the
    // same place in the last flush when its inputs were the same, else null.
    const CallRecord* begin(const void* a, std::size_t a_bytes, const void* b, std::size_t b_bytes,
                            int first_command, int first_entry);
    // The call begun last ends where the renderer's records now end; when `listed` is
    // false, what it recorded cannot be repeated, and it is forgotten.
    void end(int commands_end, int entries_end, bool listed);
    // A flush: this flush's calls become the last ones.
    void next_flush();

private:
    struct Call {
        CallRecord record;
        std::size_t input = 0; // its inputs at input_[input, input + bytes)
        std::size_t bytes = 0;
    };

    std::vector<Call> calls_;
    std::vector<Call> last_calls_;
    std::vector<std::byte> input_;
    std::vector<std::byte> last_input_;
    std::size_t used_ = 0;
    bool open_ = false; // a call was begun and not ended in this flush
};

} // namespace standin::d3d9
