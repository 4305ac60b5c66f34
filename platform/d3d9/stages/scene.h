// Inside the device stand-in: the scene, what the record and bin stages fill between two
// flushes: the commands (record.h) and the tiles' lists of them (bin.h), with the marks of
// where this scene may come out different from the last one. The device's calls fill it;
// a flush (flush.h) then takes it, draws it and hands it back numbered anew. The last
// scene's commands and entries stay in place, for the comparison and for the call memory.
#pragma once

#include "d3d9/stages/bin.h"
#include "d3d9/stages/call_memory.h"
#include "d3d9/stages/record.h"

#include <cstdint>

namespace standin::d3d9 {

class Scene {
public:
    // For a render target of width x height pixels, with a depth buffer or none. Allocates
    // all it will need; throws std::bad_alloc when memory runs out.
    Scene(int width, int height, bool depth);

    // Goes up by one each time a flush takes the scene.
    std::uint64_t number() const { return number_; }
    const Recorder& recorder() const { return recorder_; }
    Bins& bins() { return bins_; }
    const Bins& bins() const { return bins_; }
    const Start& start() const { return recorder_.start(); }
    bool nothing_recorded() const { return recorder_.count() == 0 && !recorder_.start().any(); }

    // Whether a tile may keep what the last scene drew where this one records the same
    // commands: when both start from the same whole Clears of every buffer, and comparing
    // is on (it is switched off for a device that draws every frame from nothing).
    bool comparing() const { return compare_ && recorder_.comparing(); }
    void set_comparing(bool on) { compare_ = on; }

    // Whether `entries` more tile entries and one more command fit.
    bool room(int entries) const { return !recorder_.full() && bins_.room(entries); }

    // A whole Clear; a Clear of a box; a planned line, with a box around its pixels.
    void clear_whole(bool colour, std::uint32_t colour_value, bool depth, std::uint16_t z);
    void add_fill(const FillCommand& fill);
    void add_line(const PlannedLine& line, const PixelBox& bounds);
    // Whether the last scene's commands of the call are still in place here and fit; then
    // take_again takes them, with their tile entries.
    bool fits_again(const CallSpan& call) const;
    void take_again(const CallSpan& call);

    // For the flush: the commands of the last scene that this one did not reach are marked
    // as gone; then the scene becomes the last one and the next starts empty.
    void mark_gone();
    void next();

private:
    int record(const Command& command, const PixelBox& bounds);

    Recorder recorder_;
    Bins bins_;
    std::uint64_t number_ = 1;
    bool compare_ = true;
};

} // namespace standin::d3d9
