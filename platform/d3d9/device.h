// Inside the device stand-in: the software device (IDirect3DDevice9). It keeps the render
// state, transforms, stream source and scene state, and owns the back buffer and the D16
// depth buffer. Clears and draws are recorded and drawn tile by tile (tiles.h) when the
// pixels are needed: at Present, at a LockRect of the back buffer, when the record is
// full, and while the back buffer is locked, at once. Clear lives in clear.cpp,
// DrawPrimitive in draw.cpp.
#pragma once

#include "d3d9/pages.h"
#include "d3d9/present.h"
#include "d3d9/raster.h"
#include "d3d9/refcount.h"
#include "d3d9/surface.h"
#include "d3d9/tiles.h"
#include "d3d9/vertex_buffer.h"

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

namespace standin::d3d9 {

// What CreateDevice settled on, after its checks.
struct DeviceSetup {
    IDirect3D9* direct3d;
    HWND window;
    int width;
    int height;
    D3DFORMAT format;  // X8R8G8B8 or A8R8G8B8
    bool depth_buffer; // an automatic D16 depth buffer
    UINT interval;     // D3DPRESENT_INTERVAL_*
};

class Device final : public RefCounted<IDirect3DDevice9> {
public:
    // Allocates the buffers; throws std::bad_alloc when memory runs out.
    explicit Device(const DeviceSetup& setup);
    ~Device() override;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    HRESULT STDMETHODCALLTYPE GetBackBuffer(UINT swapChain, UINT backBuffer,
                                            D3DBACKBUFFER_TYPE type,
                                            IDirect3DSurface9** surface) override;
    HRESULT STDMETHODCALLTYPE Present(const RECT* sourceRect, const RECT* destRect,
                                      HWND destWindowOverride, const RGNDATA* dirtyRegion) override;
    HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                                 IDirect3DVertexBuffer9** vertexBuffer,
                                                 HANDLE* sharedHandle) override;
    HRESULT STDMETHODCALLTYPE BeginScene() override;
    HRESULT STDMETHODCALLTYPE EndScene() override;
    HRESULT STDMETHODCALLTYPE Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
                                    float z, DWORD stencil) override;
    HRESULT STDMETHODCALLTYPE SetTransform(D3DTRANSFORMSTATETYPE state,
                                           const D3DMATRIX* matrix) override;
    HRESULT STDMETHODCALLTYPE GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT STDMETHODCALLTYPE GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT STDMETHODCALLTYPE SetFVF(DWORD fvf) override;
    HRESULT STDMETHODCALLTYPE GetFVF(DWORD* fvf) override;
    HRESULT STDMETHODCALLTYPE DrawPrimitive(D3DPRIMITIVETYPE primitiveType, UINT startVertex,
                                            UINT primitiveCount) override;
    HRESULT STDMETHODCALLTYPE SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9* streamData,
                                              UINT offsetInBytes, UINT stride) override;

private:
    D3DMATRIX* transform_slot(D3DTRANSFORMSTATETYPE state);
    D3DVIEWPORT9 viewport() const;
    Canvas canvas();
    LineState line_state() const;
    void clear_rect(const D3DRECT& rect, DWORD flags, std::uint32_t colour, std::uint16_t z);
    void draw_lines(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);
    void plan_lines(D3DPRIMITIVETYPE type, UINT primitiveCount, const D3DMATRIX& m, bool lighting,
                    const std::byte* base, const LineState& state);
    void record_line(const PlannedLine& line);
    // Draws what is recorded into the buffers.
    void flush();
    // After a call that recorded something: drawn at once while the back buffer is locked,
    // so that the pixels handed out show every call as it is made.
    void flush_if_locked();

    struct Finisher final : BackBuffer::Pending {
        Device* device = nullptr;
        void finish() override { device->flush(); }
    };

    Ref<IDirect3D9> direct3d_;
    HWND window_;
    UINT interval_;
    std::shared_ptr<BackBuffer> back_buffer_;
    std::vector<std::uint16_t, HugePages<std::uint16_t>> depth_; // empty without a depth buffer
    TileRenderer tiles_;
    CallMemory calls_; // the last flush's draw calls, to repeat what they recorded
    Finisher finisher_;
    std::uint64_t picture_ = 0; // the last picture this device sent to a window, 0 for none
    // Render states by number: the platform's own end at 209, so a table of 256 holds
    // them all; any other number is kept on the side, as the platform accepts any.
    std::array<DWORD, 256> render_states_{};
    std::unordered_map<DWORD, DWORD> other_states_;
    D3DMATRIX world_;
    D3DMATRIX view_;
    D3DMATRIX projection_;
    DWORD fvf_ = 0;
    Ref<VertexBuffer> stream_;
    UINT stream_offset_ = 0;
    UINT stream_stride_ = 0;
    bool in_scene_ = false;
    PresentPacer pacer_;
};

} // namespace standin::d3d9
