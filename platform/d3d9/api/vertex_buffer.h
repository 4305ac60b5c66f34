// Inside the device stand-in: vertex buffers (IDirect3DDevice9::CreateVertexBuffer and
// IDirect3DVertexBuffer9 Lock, Unlock, GetDesc), plain memory the draw reads from.
#pragma once

#include "d3d9/api/refcount.h"

#include <cstddef>
#include <vector>

namespace standin::d3d9 {

// Bytes one vertex of a flexible vertex format takes; 0 for a format without a position,
// which CreateVertexBuffer refuses.
UINT fvf_vertex_size(DWORD fvf);

// The largest buffer the device hands out, its "video memory"; larger requests fail
// with D3DERR_OUTOFVIDEOMEMORY.
inline constexpr UINT kMaxVertexBufferBytes = 256u << 20;

class VertexBuffer final : public RefCounted<IDirect3DVertexBuffer9> {
public:
    // Zero-filled; throws std::bad_alloc when memory runs out (create_object catches it).
    VertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

    HRESULT STDMETHODCALLTYPE Lock(UINT offsetToLock, UINT sizeToLock, void** data,
                                   DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Unlock() override;
    HRESULT STDMETHODCALLTYPE GetDesc(D3DVERTEXBUFFER_DESC* desc) override;

    bool locked() const { return locks_ > 0; }
    const std::byte* bytes() const { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }

private:
    std::vector<std::byte> bytes_;
    DWORD usage_;
    DWORD fvf_;
    D3DPOOL pool_;
    unsigned locks_ = 0; // nested locks are counted; each Unlock undoes one
};

// CreateVertexBuffer's checks and allocation.
HRESULT create_vertex_buffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             IDirect3DVertexBuffer9** vertexBuffer, HANDLE* sharedHandle);

} // namespace standin::d3d9
