// IDirect3DDevice9::DrawPrimitive, the draw front end: checks the call and gathers its
// inputs (draw_state.h); the call memory (call_memory.h) is asked first, and a call like
// the last scene's takes its commands again. Any other runs each segment through the
// stages: fetch (XYZ | DIFFUSE, 16 bytes) and transform by World·View·Projection
// (transform.h), clip in homogeneous space (clip.h), divide and map to the viewport
// (viewport.h), plan the line (setup.h); the planned line is recorded into the frame's
// scene (frame.h).
#include "d3d9/api/device.h"
#include "d3d9/stages/clip.h"
#include "d3d9/stages/transform.h"
#include "d3d9/stages/viewport.h"

#include <cstring>

namespace standin::d3d9 {
namespace {

constexpr DWORD kLineFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
constexpr UINT kLineStride = 16;

// Reads vertex i of the stream and transforms it.
ClipVertex fetch(const std::byte* base, std::uint64_t i, const DrawInputs& inputs)
{
    float position[3];
    D3DCOLOR diffuse = 0;
    const std::byte* at = base + i * kLineStride;
    std::memcpy(position, at, sizeof position);
    std::memcpy(&diffuse, at + sizeof position, sizeof diffuse);
    return transform_vertex(inputs.transform, position, diffuse, inputs.call.lighting != 0);
}

std::uint64_t vertices_of(D3DPRIMITIVETYPE type, UINT primitiveCount)
{
    return type == D3DPT_LINELIST ? 2 * std::uint64_t{primitiveCount}
                                  : std::uint64_t{primitiveCount} + 1;
}

} // namespace

// A ZFUNC that is not a D3DCMPFUNC compares as LESSEQUAL (setup.cpp).
DrawInputs Device::draw_inputs(D3DPRIMITIVETYPE type, UINT primitiveCount) const
{
    DrawInputs inputs{};
    inputs.transform = multiply(multiply(world_, view_), projection_);
    inputs.call.type = static_cast<std::uint32_t>(type);
    inputs.call.count = primitiveCount;
    inputs.call.lighting = render_states_[D3DRS_LIGHTING] != FALSE ? 1 : 0;
    LineState& line = inputs.call.line;
    line.last_pixel = render_states_[D3DRS_LASTPIXEL] != FALSE ? 1 : 0;
    line.depth_test = render_states_[D3DRS_ZENABLE] != D3DZB_FALSE && frame_->has_depth() ? 1 : 0;
    line.depth_write = render_states_[D3DRS_ZWRITEENABLE] != FALSE ? 1 : 0;
    line.compare = render_states_[D3DRS_ZFUNC];
    line.flat = render_states_[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? 1 : 0;
    return inputs;
}

// A line list reads two vertices per line, a strip one more than its lines. A draw that
// would read past the end of the buffer is refused and draws nothing.
HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex, UINT primitiveCount)
{
    if (primitiveType != D3DPT_LINELIST && primitiveType != D3DPT_LINESTRIP) {
        return D3DERR_INVALIDCALL;
    }
    if (primitiveCount == 0 || !in_scene_ || !stream_ || stream_->locked()) {
        return D3DERR_INVALIDCALL;
    }
    if (fvf_ != kLineFvf || stream_stride_ != kLineStride) {
        return D3DERR_INVALIDCALL;
    }
    const std::uint64_t vertices = vertices_of(primitiveType, primitiveCount);
    const std::uint64_t end =
        std::uint64_t{stream_offset_} + (std::uint64_t{startVertex} + vertices) * kLineStride;
    if (end > stream_->size()) {
        return D3DERR_INVALIDCALL;
    }
    if (lost_) {
        return D3D_OK; // a lost device draws nothing
    }
    const DrawInputs inputs = draw_inputs(primitiveType, primitiveCount);
    const std::span<const std::byte> read{stream_->bytes() + stream_offset_ +
                                              std::size_t{startVertex} * kLineStride,
                                          static_cast<std::size_t>(vertices * kLineStride)};
    const bool remember = (memories_ & kCallMemory) != 0;
    const CallSpan* same = remember ? calls_.begin(frame_->scene_number(), inputs, read,
                                                   frame_->commands(), frame_->entries())
                                    : nullptr;
    if (same == nullptr || !frame_->take_again(*same)) {
        draw_lines(inputs, read.data());
    }
    if (remember) {
        calls_.end(frame_->scene_number(), frame_->commands(), frame_->entries());
    }
    frame_->end_call();
    return D3D_OK;
}

void Device::draw_lines(const DrawInputs& inputs, const std::byte* base)
{
    const D3DVIEWPORT9 port = viewport();
    const int width = frame_->width();
    const int height = frame_->height();
    const LineState& state = inputs.call.line;
    // Copies of the ends, since clipping moves them and a strip shares its vertices. FLAT
    // draws the first vertex's colour, also where clipping has cut that end off. A cut last
    // end is not the line's last pixel: the line goes on past it, so the pixel there is lit
    // whatever LASTPIXEL says.
    LineState cut_state = state;
    cut_state.last_pixel = 1;
    const auto segment = [&](ClipVertex a, ClipVertex b) {
        const ClipVertex first = a;
        bool end_cut = false;
        if (!clip_segment(a, b, end_cut)) {
            return;
        }
        if (state.flat != 0) {
            a.r = first.r;
            a.g = first.g;
            a.b = first.b;
        }
        PlannedLine line;
        if (plan_line(width, height, to_screen(a, port), to_screen(b, port),
                      end_cut ? cut_state : state, line)) {
            frame_->add_line(line);
        }
    };
    const std::uint64_t count = inputs.call.count;
    if (inputs.call.type == D3DPT_LINELIST) {
        for (std::uint64_t i = 0; i < count; ++i) {
            segment(fetch(base, 2 * i, inputs), fetch(base, 2 * i + 1, inputs));
        }
        return;
    }
    ClipVertex previous = fetch(base, 0, inputs);
    for (std::uint64_t i = 1; i <= count; ++i) {
        const ClipVertex next = fetch(base, i, inputs);
        segment(previous, next);
        previous = next;
    }
}

} // namespace standin::d3d9
