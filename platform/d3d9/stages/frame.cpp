#include "d3d9/stages/frame.h"

namespace standin::d3d9 {

Frame::Frame(int width, int height, D3DFORMAT format, bool depth)
    : width_(width), height_(height), format_(format),
      colour_(static_cast<std::size_t>(width) * height, 0xFF000000u),
      depth_(depth ? static_cast<std::size_t>(width) * height : 0, 0xFFFF),
      scene_(width, height, depth), flush_(scene_, width, height, depth)
{
}

void Frame::set_remembering(bool on)
{
    scene_.set_comparing(on);
    flush_.set_remembering(on);
}

// Before anything of a scene that does not start from a depth Clear is recorded.
void Frame::before_recording()
{
    if (!kept_ && has_depth() && !scene_.start().depth) {
        flush_.keep_depth(scene_, target());
    }
    kept_ = true;
}

void Frame::clear(bool colour, std::uint32_t colour_value, bool depth, std::uint16_t z)
{
    if (scene_.recorder().count() > 0) {
        flush(); // a scene starts from whole Clears only: what is recorded is drawn first
    }
    scene_.clear_whole(colour, colour_value, depth, z);
}

void Frame::fill(const FillCommand& fill)
{
    if (!scene_.room(cells_of(fill.box, Bins::kShift))) {
        flush(); // it always fits once nothing is recorded
    }
    before_recording();
    scene_.add_fill(fill);
}

void Frame::add_line(const PlannedLine& line)
{
    if (!scene_.room(scene_.bins().line_entries_at_most())) {
        flush(); // it always fits once nothing is recorded
    }
    before_recording();
    scene_.add_line(line, line_bounds(line, width_, height_));
}

bool Frame::take_again(const CallSpan& call)
{
    if (!scene_.fits_again(call)) {
        return false;
    }
    before_recording();
    scene_.take_again(call);
    return true;
}

void Frame::end_call()
{
    if (open_locks_ > 0) {
        flush();
    }
}

// Pixels written from outside since the last flush.
PixelBox Frame::take_written()
{
    const PixelBox written = written_;
    if (writable_locks_ == 0) {
        written_ = PixelBox{0, 0, 0, 0}; // while a lock is open, its pixels stay handed out
    }
    return written;
}

void Frame::flush()
{
    const PixelBox written = take_written();
    if (!scene_.nothing_recorded()) {
        before_recording();
    }
    const std::uint64_t scene = scene_.number();
    flush_.run(scene_, target(), written);
    if (scene_.number() != scene) {
        kept_ = false;
    }
}

std::uint32_t* Frame::lock(const PixelBox& area, bool writable)
{
    flush(); // the caller sees, and may change, what Present would show
    ++open_locks_;
    if (writable) {
        ++writable_locks_;
        written_ = united(written_, area);
    }
    return at(colour_.data(), width_, area.left, area.top);
}

void Frame::unlock(const PixelBox& area, bool writable)
{
    --open_locks_;
    if (writable) {
        --writable_locks_;
        written_ = united(written_, area); // written up to now, perhaps after the last flush
    }
}

} // namespace standin::d3d9
