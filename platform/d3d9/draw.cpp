// IDirect3DDevice9::DrawPrimitive: checks the call, then runs each segment through the
// stages: fetch (XYZ | DIFFUSE, 16 bytes) and transform by World·View·Projection
// (transform.h), clip in homogeneous space (clip.h), divide and map to the viewport
// (viewport.h), plan the line (setup.h); the planned line is recorded into the frame
// (frame.h), which draws it with its tiles.
#include "d3d9/clip.h"
#include "d3d9/device.h"
#include "d3d9/transform.h"
#include "d3d9/viewport.h"

#include <cstring>

namespace standin::d3d9 {
namespace {

constexpr DWORD kLineFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
constexpr UINT kLineStride = 16;

// Reads vertex i of the stream and transforms it.
ClipVertex fetch(const std::byte* base, std::uint64_t i, const D3DMATRIX& m, bool lighting)
{
    float position[3];
    D3DCOLOR diffuse = 0;
    const std::byte* at = base + i * kLineStride;
    std::memcpy(position, at, sizeof position);
    std::memcpy(&diffuse, at + sizeof position, sizeof diffuse);
    return transform_vertex(m, position, diffuse, lighting);
}

} // namespace

// CULLMODE does not affect lines, and segments are clipped whatever CLIPPING says: the
// clip volume is also what keeps every pixel inside the buffers. A ZFUNC that is not a
// D3DCMPFUNC compares as LESSEQUAL.
LineState Device::line_state() const
{
    LineState state;
    state.last_pixel = render_states_[D3DRS_LASTPIXEL] != FALSE;
    state.depth_test = render_states_[D3DRS_ZENABLE] != D3DZB_FALSE && frame_->has_depth();
    state.depth_write = render_states_[D3DRS_ZWRITEENABLE] != FALSE;
    state.compare = static_cast<D3DCMPFUNC>(render_states_[D3DRS_ZFUNC]);
    state.flat = render_states_[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    return state;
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
    const std::uint64_t vertices = primitiveType == D3DPT_LINELIST
                                       ? 2 * std::uint64_t{primitiveCount}
                                       : std::uint64_t{primitiveCount} + 1;
    const std::uint64_t end =
        std::uint64_t{stream_offset_} + (std::uint64_t{startVertex} + vertices) * kLineStride;
    if (end > stream_->size()) {
        return D3DERR_INVALIDCALL;
    }
    if (lost_) {
        return D3D_OK; // a lost device draws nothing
    }
    draw_lines(primitiveType, startVertex, primitiveCount);
    frame_->end_call();
    return D3D_OK;
}

namespace {

// Everything a draw's lines depend on besides its vertices (and the viewport, which is the
// device's back buffer): 96 bytes, no padding.
struct DrawInputs {
    D3DMATRIX m;
    std::uint32_t type, count, lighting, last_pixel, depth_test, depth_write, compare, flat;
};
static_assert(sizeof(DrawInputs) == sizeof(D3DMATRIX) + 8 * 4, "compared byte for byte");

} // namespace

// A call whose inputs are those of the call at the same place in the last flush records
// what that call recorded.
void Device::draw_lines(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount)
{
    const D3DMATRIX m = multiply(multiply(world_, view_), projection_);
    const bool lighting = render_states_[D3DRS_LIGHTING] != FALSE;
    const std::byte* base =
        stream_->bytes() + stream_offset_ + std::size_t{startVertex} * kLineStride;
    const LineState state = line_state();
    const DrawInputs inputs{m,
                            static_cast<std::uint32_t>(type),
                            primitiveCount,
                            lighting,
                            state.last_pixel,
                            state.depth_test,
                            state.depth_write,
                            static_cast<std::uint32_t>(state.compare),
                            state.flat};
    const std::size_t vertices =
        type == D3DPT_LINELIST ? 2 * std::size_t{primitiveCount} : std::size_t{primitiveCount} + 1;
    if (!frame_->begin_draw(&inputs, sizeof inputs, base, vertices * kLineStride)) {
        plan_lines(type, primitiveCount, m, lighting, base, state);
    }
    frame_->end_draw();
}

void Device::plan_lines(D3DPRIMITIVETYPE type, UINT primitiveCount, const D3DMATRIX& m,
                        bool lighting, const std::byte* base, const LineState& state)
{
    const D3DVIEWPORT9 port = viewport();
    const int width = frame_->width();
    const int height = frame_->height();
    // Copies of the ends, since clipping moves them and a strip shares its vertices. FLAT
    // draws the first vertex's colour, also where clipping has cut that end off. A cut last
    // end is not the line's last pixel: the line goes on past it, so the pixel there is lit
    // whatever LASTPIXEL says.
    LineState cut_state = state;
    cut_state.last_pixel = true;
    const auto segment = [&](ClipVertex a, ClipVertex b) {
        const ClipVertex first = a;
        bool end_cut = false;
        if (!clip_segment(a, b, end_cut)) {
            return;
        }
        if (state.flat) {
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
    if (type == D3DPT_LINELIST) {
        for (std::uint64_t i = 0; i < primitiveCount; ++i) {
            segment(fetch(base, 2 * i, m, lighting), fetch(base, 2 * i + 1, m, lighting));
        }
        return;
    }
    ClipVertex previous = fetch(base, 0, m, lighting);
    for (std::uint64_t i = 1; i <= primitiveCount; ++i) {
        const ClipVertex next = fetch(base, i, m, lighting);
        segment(previous, next);
        previous = next;
    }
}

} // namespace standin::d3d9
