#include "d3d9/stages/scene.h"

namespace standin::d3d9 {

Scene::Scene(int width, int height, bool depth) : recorder_(depth), bins_(width, height) {}

void Scene::clear_whole(bool colour, std::uint32_t colour_value, bool depth, std::uint16_t z)
{
    recorder_.clear_whole(colour, colour_value, depth, z);
}

// Where the scene may keep tiles, a command equal to the last scene's at its index changes
// nothing; any other marks the boxes of both. Where the scene has no whole Clear, the
// command's box is marked: only there does it draw. Elsewhere tiles are drawn whole anyway.
int Scene::record(const Command& command, const PixelBox& bounds)
{
    const bool comparing = this->comparing();
    const Recorder::Put put = recorder_.put(command, bounds);
    if (comparing && put.same) {
        return put.index;
    }
    if (comparing) {
        bins_.mark(put.replaced);
    }
    if (comparing || !recorder_.start().any()) {
        bins_.mark(bounds);
    }
    return put.index;
}

void Scene::add_fill(const FillCommand& fill)
{
    bins_.list_box(fill.box, record(Command::of_fill(fill), fill.box));
}

void Scene::add_line(const PlannedLine& line, const PixelBox& bounds)
{
    bins_.list_line(line, record(Command::of_line(line), bounds));
}

bool Scene::fits_again(const CallSpan& call) const
{
    return call.first_command == recorder_.count() &&
           call.first_command + call.commands <= recorder_.last_count() &&
           call.first_command + call.commands <= Recorder::kCommands && bins_.room(call.entries);
}

// The commands are those of the last scene at the same indices, so where tiles are compared
// nothing changes; drawn over what the buffers hold, their boxes are marked (see record).
void Scene::take_again(const CallSpan& call)
{
    if (!recorder_.start().any()) {
        for (int i = call.first_command; i < call.first_command + call.commands; ++i) {
            bins_.mark(recorder_.bounds(i));
        }
    }
    bins_.list_again(call.first_entry, call.entries);
    recorder_.repeat(call.commands);
}

void Scene::mark_gone()
{
    for (int i = recorder_.count(); comparing() && i < recorder_.last_count(); ++i) {
        bins_.mark(recorder_.bounds(i));
    }
}

void Scene::next()
{
    recorder_.next_flush();
    bins_.next_flush();
    ++number_;
}

} // namespace standin::d3d9
