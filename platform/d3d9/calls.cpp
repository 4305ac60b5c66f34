#include "d3d9/calls.h"

#include <cstring>

namespace standin::d3d9 {
namespace {

constexpr std::size_t kCalls = 1024; // remembered per flush, at most

} // namespace

CallMemory::CallMemory() : input_(kInputBytes), last_input_(kInputBytes)
{
    calls_.reserve(kCalls);
    last_calls_.reserve(kCalls);
}

// A call whose inputs do not fit is not remembered.
const CallRecord* CallMemory::begin(const void* a, std::size_t a_bytes, const void* b,
                                    std::size_t b_bytes, int first_command, int first_entry)
{
    open_ = false;
    const std::size_t place = calls_.size();
    const std::size_t bytes = a_bytes + b_bytes;
    if (place == calls_.capacity() || used_ + bytes > input_.size()) {
        return nullptr;
    }
    std::memcpy(input_.data() + used_, a, a_bytes);
    std::memcpy(input_.data() + used_ + a_bytes, b, b_bytes);
    calls_.push_back({{first_command, 0, first_entry, 0}, used_, bytes});
    open_ = true;
    const Call* same = place < last_calls_.size() ? &last_calls_[place] : nullptr;
    const bool match =
        same != nullptr && same->bytes == bytes &&
        std::memcmp(last_input_.data() + same->input, input_.data() + used_, bytes) == 0;
    used_ += bytes;
    return match ? &same->record : nullptr;
}

void CallMemory::end(int commands_end, int entries_end, bool listed)
{
    if (open_ && !listed) {
        calls_.pop_back();
        open_ = false;
    }
    if (!open_) {
        return; // a flush came in between: the call's records are split
    }
    CallRecord& record = calls_.back().record;
    record.commands = commands_end - record.first_command;
    record.entries = entries_end - record.first_entry;
    open_ = false;
}

void CallMemory::next_flush()
{
    if (open_) {
        calls_.pop_back(); // begun before the flush and not ended: split, so forgotten
        open_ = false;
    }
    calls_.swap(last_calls_);
    input_.swap(last_input_);
    calls_.clear();
    used_ = 0;
}

} // namespace standin::d3d9
