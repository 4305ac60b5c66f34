/*
 * Records one flush in a form that can be compared with the flush before it. Commands and their
 * boxes live in single arrays that put() overwrites index by index, while the calls and their
 * input bytes have a second buffer each, which next_flush() swaps. A draw call runs from
 * begin_call() through put() or repeat() to end_call(), and count_ is the position they all share.
 */
#include "d3d9/record.h"

#include <cstring>
#include <type_traits>

namespace standin::d3d9 {
namespace {

static_assert(sizeof(Command) == sizeof(PlannedLine) + sizeof(FillCommand) + 8 &&
                  std::is_trivially_copyable_v<Command>,
              "commands compare byte for byte: no padding");

constexpr std::size_t kCalls = 1024;       // remembered per flush, at most
constexpr std::size_t kInputBytes = 65536; // their inputs, at most

} // namespace

Command Command::of_line(const PlannedLine& line)
{
    Command command;
    command.line = line;
    // Zeroed because put() compares whole commands, so stray bytes here would make equal lines
    // differ.
    command.fill = FillCommand{};
    return command;
}

Command Command::of_fill(const FillCommand& fill)
{
    Command command = Command{};
    command.fill = fill;
    command.is_fill = 1;
    return command;
}

Recorder::Recorder(bool has_depth)
    : has_depth_(has_depth), commands_(kCommands), bounds_(kCommands), input_(kInputBytes),
      last_input_(kInputBytes)
{
    calls_.reserve(kCalls);
    last_calls_.reserve(kCalls);
}

void Recorder::clear_whole(bool colour, std::uint32_t colour_value, bool depth, std::uint16_t z)
{
    if (colour) {
        start_.colour = true;
        start_.colour_value = colour_value;
    }
    if (depth && has_depth_) {
        start_.depth = true;
        start_.z = z;
    }
}

bool Recorder::comparing() const
{
    // With a depth buffer both buffers need a whole Clear; without one, colour is enough.
    return start_.colour && (start_.depth || !has_depth_) && start_ == last_start_;
}

Recorder::Put Recorder::put(const Command& command, const PixelBox& bounds)
{
    // The caller must see to it that full() is false, as index 4096 lies past both arrays.
    const int index = count_++;
    const auto at = static_cast<std::size_t>(index);
    // After a last flush of 10 commands, index 10 may hold one from an older flush, so it is not
    // compared.
    if (index >= last_count_) {
        commands_[at] = command;
        bounds_[at] = bounds;
        return {index, false, PixelBox{0, 0, 0, 0}};
    }
    if (std::memcmp(&commands_[at], &command, sizeof(Command)) == 0) {
        return {index, true, bounds_[at]};
    }
    const PixelBox replaced = bounds_[at];
    commands_[at] = command;
    bounds_[at] = bounds;
    return {index, false, replaced};
}

// A call whose inputs do not fit is not remembered.
const CallRecord* Recorder::begin_call(const void* a, std::size_t a_bytes, const void* b,
                                       std::size_t b_bytes, int first_entry)
{
    open_ = false;
    const std::size_t place = calls_.size();
    const std::size_t bytes = a_bytes + b_bytes;
    // Stopping at the capacity keeps push_back from allocating. A call refused here takes no place
    // in calls_.
    if (place == calls_.capacity() || used_ + bytes > input_.size()) {
        return nullptr;
    }
    std::memcpy(input_.data() + used_, a, a_bytes);
    std::memcpy(input_.data() + used_ + a_bytes, b, b_bytes);
    calls_.push_back({{count_, 0, first_entry, 0}, used_, bytes});
    open_ = true;
    const Call* same = place < last_calls_.size() ? &last_calls_[place] : nullptr;
    const bool match =
        same != nullptr && same->bytes == bytes &&
        std::memcmp(last_input_.data() + same->input, input_.data() + used_, bytes) == 0;
    used_ += bytes;
    // Its commands are still in place only where this flush has not yet recorded.
    const bool in_place = match && same->record.first_command == count_ &&
                          count_ + same->record.commands <= kCommands;
    // If the last call recorded [40, 46), count_ must be 40 now: repeat() copies nothing and only
    // moves count_ to 46.
    return in_place ? &same->record : nullptr;
}

void Recorder::end_call(int entries_end)
{
    if (!open_) {
        return; // not remembered, or a flush came in between: its records are split
    }
    CallRecord& record = calls_.back().record;
    // Counts commands from put() and repeat() alike, since both advance count_.
    record.commands = count_ - record.first_command;
    record.entries = entries_end - record.first_entry;
    open_ = false;
}

void Recorder::next_flush()
{
    if (open_) {
        calls_.pop_back(); // begun before the flush and not ended: split, so forgotten
        open_ = false;
    }
    calls_.swap(last_calls_);
    input_.swap(last_input_);
    // Drops the calls of two flushes ago but keeps their capacity.
    calls_.clear();
    used_ = 0;
    last_count_ = count_;
    last_start_ = start_;
    count_ = 0;
    start_ = Start{};
}

} // namespace standin::d3d9
