// Inside the device stand-in: the software device (IDirect3DDevice9). It keeps the render
// state, transforms, stream source and scene state, and hands each call's work to the
// stages: Clear and DrawPrimitive (clear.cpp, draw.cpp, which asks the call memory first)
// record into the frame (frame.h), which draws it tile by tile; Present flushes the frame,
// paces (pace.h) and shows it (present.h).
#pragma once

#include "d3d9/api/refcount.h"
#include "d3d9/api/vertex_buffer.h"
#include "d3d9/stages/call_memory.h"
#include "d3d9/stages/frame.h"
#include "d3d9/stages/pace.h"
#include "d3d9/stages/present.h"
#include "d3d9/standin.h"

#include <array>
#include <memory>
#include <unordered_map>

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

// What CreateDevice and Reset check in the presentation parameters: D3D_OK, or the error
// to return.
HRESULT check_parameters(const D3DPRESENT_PARAMETERS& pp);
// Fills in what the parameters leave to the device (a zero size is the window's client
// size, at least one pixel; UNKNOWN is the display's format, X8R8G8B8) and says what the
// device is then made of.
DeviceSetup settle(IDirect3D9* direct3d, HWND window, D3DPRESENT_PARAMETERS& pp);

class Device final : public RefCounted<IDirect3DDevice9> {
public:
    // Allocates the buffers; throws std::bad_alloc when memory runs out.
    explicit Device(const DeviceSetup& setup);
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    HRESULT STDMETHODCALLTYPE TestCooperativeLevel() override;
    HRESULT STDMETHODCALLTYPE Reset(D3DPRESENT_PARAMETERS* presentationParameters) override;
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

    // For the test interface (standin.h): the readings, and the memories switched on.
    FrameReading reading() const;
    void set_memories(unsigned memories);

private:
    void set_default_state(bool depth_buffer);
    // Whether the device is lost; it becomes so while set_devices_lost is on.
    bool lost();
    D3DMATRIX* transform_slot(D3DTRANSFORMSTATETYPE state);
    D3DVIEWPORT9 viewport() const;
    DrawInputs draw_inputs(D3DPRIMITIVETYPE type, UINT primitiveCount) const;
    void clear_rect(const D3DRECT& rect, DWORD flags, std::uint32_t colour, std::uint16_t z);
    // The stages from fetch to setup, for each segment of the draw.
    void draw_lines(const DrawInputs& inputs, const std::byte* vertices);

    Ref<IDirect3D9> direct3d_;
    HWND window_;
    UINT interval_;
    std::shared_ptr<Frame> frame_;
    CallMemory calls_;
    unsigned memories_ = kAllMemories;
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
    bool lost_ = false; // until a Reset succeeds
    PresentPacer pacer_;
    Presenter presenter_;
};

} // namespace standin::d3d9
