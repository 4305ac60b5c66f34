/*
 * Fails chosen buffer requests by their length and notes each draw before forwarding it. A refused
 * length never reaches the real device, while an unlockable one is really created and then
 * wrapped. Draws are matched to their vertices through the stream source remembered from the last
 * SetStreamSource.
 */
#include "recording_device.h"

#include "geometry/colored_vertex.h"

namespace {

// A vertex buffer whose Lock always fails; everything else goes to the real one.
class UnlockableBuffer final : public IDirect3DVertexBuffer9 {
public:
    // Takes over the caller's reference without adding one; the last Release gives it back.
    explicit UnlockableBuffer(IDirect3DVertexBuffer9* real) : real_(real) {}

    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0) {
            real_->Release();
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE Lock(UINT, UINT, void** data, DWORD) override
    {
        // The out pointer is cleared so that a caller ignoring the result does not keep a stale
        // address.
        if (data != nullptr) {
            *data = nullptr;
        }
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE Unlock() override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetDesc(D3DVERTEXBUFFER_DESC* desc) override
    {
        return real_->GetDesc(desc);
    }

private:
    ~UnlockableBuffer() = default;

    IDirect3DVertexBuffer9* real_;
    ULONG references_ = 1;
};

} // namespace

HRESULT STDMETHODCALLTYPE RecordingDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf,
                                                              D3DPOOL pool,
                                                              IDirect3DVertexBuffer9** buffer,
                                                              HANDLE* shared)
{
    if (length == refuseLength) {
        *buffer = nullptr;
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    const HRESULT made = real_->CreateVertexBuffer(length, usage, fvf, pool, buffer, shared);
    // Only a successful creation is wrapped, since a failed one has no buffer to take over.
    if (SUCCEEDED(made) && length == unlockableLength) {
        *buffer = new UnlockableBuffer(*buffer);
    }
    return made;
}

HRESULT STDMETHODCALLTYPE RecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT start,
                                                         UINT count)
{
    DrawCall call{type, start, count, {}, stream_, {}, 0};
    real_->GetTransform(D3DTS_WORLD, &call.world);
    // A list of 4 lines reads 8 vertices, but a strip of 5 lines shares its joints and reads 6.
    const UINT vertices = type == D3DPT_LINELIST ? 2 * count : count + 1;
    void* data = nullptr;
    // Reading the vertices back needs the buffer unlocked again before the real draw.
    if (stream_ != nullptr && SUCCEEDED(stream_->Lock(0, 0, &data, D3DLOCK_READONLY))) {
        D3DVERTEXBUFFER_DESC desc = {};
        stream_->GetDesc(&desc);
        const auto* vertex = static_cast<const ColoredVertex*>(data);
        // The size test stops the copy at the buffer's end: with 16-byte vertices, index 17 ends
        // at byte 288 and is the last one a 288-byte buffer yields.
        for (UINT i = start; i < start + vertices && (i + 1) * sizeof(ColoredVertex) <= desc.Size;
             ++i) {
            call.positions.emplace_back(vertex[i].x, vertex[i].y, vertex[i].z);
            if (i == start) {
                call.color = vertex[i].color;
            }
        }
        stream_->Unlock();
    }
    // Recorded even if the vertices could not be read, with no positions and colour 0, so the
    // count of draws still holds.
    draws.push_back(call);
    return real_->DrawPrimitive(type, start, count);
}
