#include "d3d9/stages/call_memory.h"

#include <cstring>

namespace standin::d3d9 {
namespace {

constexpr std::size_t kCalls = 1024;       // remembered per scene, at most
constexpr std::size_t kInputBytes = 65536; // their inputs, at most

} // namespace

CallMemory::CallMemory() : input_(kInputBytes), last_input_(kInputBytes)
{
    calls_.reserve(kCalls);
    last_calls_.reserve(kCalls);
}

// A new scene: the calls of the one before become the last ones (none, when a scene without
// draw calls came between).
void CallMemory::enter(std::uint64_t scene)
{
    if (scene == scene_) {
        return;
    }
    if (open_) {
        calls_.pop_back(); // begun before the flush and not ended: split, so forgotten
        open_ = false;
    }
    calls_.swap(last_calls_);
    input_.swap(last_input_);
    calls_.clear();
    if (scene != scene_ + 1) {
        last_calls_.clear();
    }
    used_ = 0;
    scene_ = scene;
}

// A call whose inputs do not fit is not remembered.
const CallSpan* CallMemory::begin(std::uint64_t scene, const DrawInputs& inputs,
                                  std::span<const std::byte> vertices, int first_command,
                                  int first_entry)
{
    enter(scene);
    open_ = false;
    const std::size_t place = calls_.size();
    const std::size_t bytes = sizeof inputs + vertices.size();
    if (place == calls_.capacity() || used_ + bytes > input_.size()) {
        return nullptr;
    }
    std::byte* to = input_.data() + used_;
    std::memcpy(to, &inputs, sizeof inputs);
    std::memcpy(to + sizeof inputs, vertices.data(), vertices.size());
    calls_.push_back({{first_command, 0, first_entry, 0}, used_, bytes});
    used_ += bytes;
    open_ = true;
    const Call* same = place < last_calls_.size() ? &last_calls_[place] : nullptr;
    const bool match = same != nullptr && same->bytes == bytes &&
                       std::memcmp(last_input_.data() + same->input, to, bytes) == 0;
    return match ? &same->span : nullptr;
}

void CallMemory::end(std::uint64_t scene, int commands_end, int entries_end)
{
    enter(scene);
    if (!open_) {
        return; // not remembered, or a flush came in between
    }
    CallSpan& span = calls_.back().span;
    span.commands = commands_end - span.first_command;
    span.entries = entries_end - span.first_entry;
    open_ = false;
}

void CallMemory::forget()
{
    calls_.clear();
    last_calls_.clear();
    used_ = 0;
    open_ = false;
}

} // namespace standin::d3d9
