/*
 * Records commands by index and tells, as each is put, whether the last flush had the same one
 * there. One array serves both flushes: new commands overwrite old ones from index 0 up, and
 * next_flush moves only the counts and Clears.
 */
#include "d3d9/stages/record.h"

#include <cstring>
#include <type_traits>

namespace standin::d3d9 {
namespace {

static_assert(sizeof(Command) == sizeof(PlannedLine) + sizeof(FillCommand) + 8 &&
                  std::is_trivially_copyable_v<Command>,
              "commands compare byte for byte: no padding");

} // namespace

Command Command::of_line(const PlannedLine& line)
{
    Command command;
    command.line = line;
    // Zeroed because the fill's bytes take part in the memcmp in put, even for a line.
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

Recorder::Recorder(bool has_depth) : has_depth_(has_depth), commands_(kCommands), bounds_(kCommands)
{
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
    // Without a depth buffer start_.depth stays false, so the colour Clear alone is enough.
    return start_.colour && (start_.depth || !has_depth_) && start_ == last_start_;
}

Recorder::Put Recorder::put(const Command& command, const PixelBox& bounds)
{
    const int index = count_++;
    const auto at = static_cast<std::size_t>(index);
    // Slots from last_count_ up may hold commands of older flushes, so they are overwritten
    // uncompared. There is no check against kCommands here; callers must test full() first.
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

void Recorder::next_flush()
{
    last_count_ = count_;
    last_start_ = start_;
    count_ = 0;
    start_ = Start{};
}

} // namespace standin::d3d9
