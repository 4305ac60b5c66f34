/*
 * Holds vertex data in plain memory and hands out pointers into it. Creation checks the arguments,
 * using the vertex size worked out from the FVF code, before it allocates. Lock and Unlock then
 * keep a count of outstanding locks.
 */
#include "d3d9/api/vertex_buffer.h"

namespace standin::d3d9 {

// Position bits (D3DFVF_POSITION_MASK) give the base size; the other parts add theirs.
UINT fvf_vertex_size(DWORD fvf)
{
    // The mask leaves out bit 0, so the position value is always even and the blend-weight range
    // below meets only 0x6, 0x8, 0xA, 0xC and 0xE.
    constexpr DWORD kPositionMask = 0x400E;
    constexpr DWORD kXyzw = 0x4002;
    const DWORD position = fvf & kPositionMask;
    UINT size = 0;
    if (position == kXyzw) {
        size = 16;
    } else if (position == 0x2) {
        size = 12; // XYZ
    } else if (position == 0x4) {
        size = 16; // XYZRHW
    } else if (position >= 0x6 && position <= 0xE) {
        size = 12 + 2 * (position - 4); // XYZB1 16 .. XYZB5 32: one float per blend weight
    } else {
        // Zero means the code has no valid position; create_vertex_buffer refuses such a code.
        return 0;
    }
    size += (fvf & 0x010) ? 12 : 0; // normal
    size += (fvf & 0x020) ? 4 : 0;  // point size
    size += (fvf & 0x040) ? 4 : 0;  // diffuse
    size += (fvf & 0x080) ? 4 : 0;  // second colour
    const DWORD textures = (fvf >> 8) & 0xF;
    // The field can hold up to 15, but no more than 8 sets are counted.
    for (DWORD i = 0; i < textures && i < 8; ++i) {
        // Two bits per coordinate set at bit 16 + 2i: 0 two floats, 1 three, 2 four, 3 one.
        constexpr UINT kFloats[4] = {2, 3, 4, 1};
        // For 0x142, position 12, diffuse 4 and one set of two floats, 8, make 24 bytes.
        size += 4 * kFloats[(fvf >> (16 + 2 * i)) & 0x3];
    }
    return size;
}

VertexBuffer::VertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : bytes_(length), usage_(usage), fvf_(fvf), pool_(pool)
{
}

HRESULT VertexBuffer::Lock(UINT offsetToLock, UINT sizeToLock, void** data, DWORD /*flags*/)
{
    if (data == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *data = nullptr;
    const std::size_t length = bytes_.size();
    // The offset is tested first so that the subtraction cannot wrap, and no sum is formed that
    // could overflow. With 100 bytes, offset 60 and size 50 fail, as only 40 remain.
    if (offsetToLock > length || sizeToLock > length - offsetToLock) {
        return D3DERR_INVALIDCALL;
    }
    // Size 0 locks from the offset to the end; Lock(0, 0) the whole buffer.
    *data = bytes_.data() + offsetToLock;
    // Locks nest: two Locks need two Unlocks, and one Unlock more is an invalid call.
    ++locks_;
    return D3D_OK;
}

HRESULT VertexBuffer::Unlock()
{
    if (locks_ == 0) {
        return D3DERR_INVALIDCALL;
    }
    --locks_;
    return D3D_OK;
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (desc == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    desc->Format = D3DFMT_VERTEXDATA;
    desc->Type = D3DRTYPE_VERTEXBUFFER;
    desc->Usage = usage_;
    desc->Pool = pool_;
    desc->Size = static_cast<UINT>(bytes_.size());
    desc->FVF = fvf_;
    return D3D_OK;
}

HRESULT create_vertex_buffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             IDirect3DVertexBuffer9** vertexBuffer, HANDLE* sharedHandle)
{
    if (vertexBuffer == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *vertexBuffer = nullptr;
    const bool known_pool =
        pool == D3DPOOL_DEFAULT || pool == D3DPOOL_MANAGED || pool == D3DPOOL_SYSTEMMEM;
    if (sharedHandle != nullptr || length == 0 || !known_pool) {
        return D3DERR_INVALIDCALL;
    }
    // An FVF of 0 skips this check. Any other must be valid and the buffer must hold at least one
    // vertex: 0x42 needs 16 bytes.
    if (fvf != 0 && (fvf_vertex_size(fvf) == 0 || length < fvf_vertex_size(fvf))) {
        return D3DERR_INVALIDCALL;
    }
    // Tested before allocating, so an oversized request fails like a lack of memory.
    if (length > kMaxVertexBufferBytes) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    VertexBuffer* buffer = create_object<VertexBuffer>(length, usage, fvf, pool);
    if (buffer == nullptr) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *vertexBuffer = buffer;
    return D3D_OK;
}

} // namespace standin::d3d9
