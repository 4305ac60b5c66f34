#include "recording_device.h"

#include "geometry/colored_vertex.h"

HRESULT STDMETHODCALLTYPE RecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT start,
                                                         UINT count)
{
    DrawCall call{type, start, count, {}, stream_, {}, 0};
    real_->GetTransform(D3DTS_WORLD, &call.world);
    const UINT vertices = type == D3DPT_LINELIST ? 2 * count : count + 1;
    void* data = nullptr;
    // Reading the vertices back needs the buffer unlocked again before the real draw.
    if (stream_ != nullptr && SUCCEEDED(stream_->Lock(0, 0, &data, D3DLOCK_READONLY))) {
        D3DVERTEXBUFFER_DESC desc = {};
        stream_->GetDesc(&desc);
        const auto* vertex = static_cast<const ColoredVertex*>(data);
        for (UINT i = start; i < start + vertices && (i + 1) * sizeof(ColoredVertex) <= desc.Size;
             ++i) {
            call.positions.emplace_back(vertex[i].x, vertex[i].y, vertex[i].z);
            if (i == start) {
                call.color = vertex[i].color;
            }
        }
        stream_->Unlock();
    }
    draws.push_back(call);
    return real_->DrawPrimitive(type, start, count);
}
