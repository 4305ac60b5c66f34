// A device that records the program's draw calls and passes every call on to the real
// software device, so tests can see what the program asked for as well as what it drew.
#pragma once

#include "graphics/platform.h"

#include <vector>

struct DrawCall {
    D3DPRIMITIVETYPE type;
    UINT startVertex;
    UINT primitiveCount;
    D3DXMATRIX world;                   // the world transform at the draw
    IDirect3DVertexBuffer9* buffer;     // the stream source at the draw (not owned)
    std::vector<D3DXVECTOR3> positions; // the vertices the draw reads, before transforms
    D3DCOLOR color;                     // the first vertex's colour
};

class RecordingDevice final : public IDirect3DDevice9 {
public:
    explicit RecordingDevice(IDirect3DDevice9* real) : real_(real) { real_->AddRef(); }

    std::vector<DrawCall> draws;
    int presents = 0;
    int clears = 0;
    int cooperativeTests = 0;
    std::vector<D3DPRESENT_PARAMETERS> resets; // the parameters of each Reset

    // Vertex buffers of this length are refused, as when video memory runs out.
    UINT refuseLength = 0;
    // Vertex buffers of this length are made, but refuse to be locked.
    UINT unlockableLength = 0;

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
    HRESULT STDMETHODCALLTYPE TestCooperativeLevel() override
    {
        ++cooperativeTests;
        return real_->TestCooperativeLevel();
    }
    HRESULT STDMETHODCALLTYPE Reset(D3DPRESENT_PARAMETERS* parameters) override
    {
        resets.push_back(*parameters);
        return real_->Reset(parameters);
    }
    HRESULT STDMETHODCALLTYPE GetBackBuffer(UINT chain, UINT index, D3DBACKBUFFER_TYPE type,
                                            IDirect3DSurface9** surface) override
    {
        return real_->GetBackBuffer(chain, index, type, surface);
    }
    HRESULT STDMETHODCALLTYPE Present(const RECT* source, const RECT* dest, HWND window,
                                      const RGNDATA* region) override
    {
        ++presents;
        return real_->Present(source, dest, window, region);
    }
    HRESULT STDMETHODCALLTYPE CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                                 IDirect3DVertexBuffer9** buffer,
                                                 HANDLE* shared) override;
    HRESULT STDMETHODCALLTYPE BeginScene() override { return real_->BeginScene(); }
    HRESULT STDMETHODCALLTYPE EndScene() override { return real_->EndScene(); }
    HRESULT STDMETHODCALLTYPE Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
                                    float z, DWORD stencil) override
    {
        ++clears;
        return real_->Clear(count, rects, flags, color, z, stencil);
    }
    HRESULT STDMETHODCALLTYPE SetTransform(D3DTRANSFORMSTATETYPE state,
                                           const D3DMATRIX* matrix) override
    {
        return real_->SetTransform(state, matrix);
    }
    HRESULT STDMETHODCALLTYPE GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override
    {
        return real_->GetTransform(state, matrix);
    }
    HRESULT STDMETHODCALLTYPE GetViewport(D3DVIEWPORT9* viewport) override
    {
        return real_->GetViewport(viewport);
    }
    HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override
    {
        return real_->SetRenderState(state, value);
    }
    HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override
    {
        return real_->GetRenderState(state, value);
    }
    HRESULT STDMETHODCALLTYPE SetFVF(DWORD fvf) override { return real_->SetFVF(fvf); }
    HRESULT STDMETHODCALLTYPE GetFVF(DWORD* fvf) override { return real_->GetFVF(fvf); }
    HRESULT STDMETHODCALLTYPE DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count) override;
    HRESULT STDMETHODCALLTYPE SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer,
                                              UINT offset, UINT stride) override
    {
        stream_ = buffer;
        return real_->SetStreamSource(stream, buffer, offset, stride);
    }

private:
    ~RecordingDevice() = default;

    IDirect3DDevice9* real_;
    ULONG references_ = 1;
    IDirect3DVertexBuffer9* stream_ = nullptr;
};
