// Inside the device stand-in: the call memory of DrawPrimitive, looked up before any stage
// runs. It keeps the draw calls of the last scene by their inputs (draw_state.h, compared
// whole, and the vertices read) with where their commands lie in that scene, so that a call
// whose inputs are, byte for byte, those of the call at the same place last time takes those
// commands again instead of transforming, clipping and planning its lines: they would come
// out the same.
#pragma once

#include "d3d9/stages/draw_state.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace standin::d3d9 {

// Where in a scene one draw call's work lies: its commands [first_command, first_command +
// commands) and the tile entries they were listed with, [first_entry, first_entry + entries).
struct CallSpan {
    int first_command = 0;
    int commands = 0;
    int first_entry = 0;
    int entries = 0;
};

class CallMemory {
public:
    // Allocates all it will need; throws std::bad_alloc when memory runs out.
    CallMemory();

    // A draw call begins in scene number `scene` (a scene's number goes up by one each time
    // a flush takes it), its commands and tile entries to start at the indices given.
    // Returns where the call at the same place in the last scene put its work when its
    // inputs were the same, else null.
    const CallSpan* begin(std::uint64_t scene, const DrawInputs& inputs,
                          std::span<const std::byte> vertices, int first_command, int first_entry);
    // The call begun last ends where the scene's commands and entries end now. A call that a
    // flush split is forgotten.
    void end(std::uint64_t scene, int commands_end, int entries_end);
    // Nothing is remembered.
    void forget();

private:
    struct Call {
        CallSpan span;
        std::size_t input = 0; // its inputs at input_[input, input + bytes)
        std::size_t bytes = 0;
    };
    void enter(std::uint64_t scene);

    std::uint64_t scene_ = 0;
    std::vector<Call> calls_;
    std::vector<Call> last_calls_;
    std::vector<std::byte> input_;
    std::vector<std::byte> last_input_;
    std::size_t used_ = 0;
    bool open_ = false; // a call was begun in this scene and has not ended
};

} // namespace standin::d3d9
