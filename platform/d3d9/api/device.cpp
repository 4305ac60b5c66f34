#include "d3d9/api/device.h"

#include "d3d9/api/surface.h"
#include "d3d9/stages/transform.h"
#include "win32/win32.h"

namespace standin::d3d9 {
namespace {

// A build without some of the memories, for weighing what each saves in the running program.
#ifdef WIRELETTER_D3D9_MEMORIES
constexpr unsigned kDefaultMemories = WIRELETTER_D3D9_MEMORIES;
#else
constexpr unsigned kDefaultMemories = kAllMemories;
#endif

} // namespace

Device::Device(const DeviceSetup& setup)
    : direct3d_(setup.direct3d), window_(setup.window), interval_(setup.interval),
      frame_(std::make_shared<Frame>(setup.width, setup.height, setup.format, setup.depth_buffer)),
      world_(identity_matrix()), view_(identity_matrix()), projection_(identity_matrix())
{
    set_default_state(setup.depth_buffer);
    set_memories(kDefaultMemories);
}

void Device::set_default_state(bool depth_buffer)
{
    render_states_.fill(0);
    other_states_.clear();
    render_states_[D3DRS_ZENABLE] = depth_buffer ? D3DZB_TRUE : D3DZB_FALSE;
    render_states_[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    render_states_[D3DRS_ZWRITEENABLE] = TRUE;
    render_states_[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    render_states_[D3DRS_LIGHTING] = TRUE;
    render_states_[D3DRS_CULLMODE] = D3DCULL_CCW;
    render_states_[D3DRS_LASTPIXEL] = TRUE;
    render_states_[D3DRS_CLIPPING] = TRUE;
    render_states_[D3DRS_AMBIENT] = 0;
    world_ = identity_matrix();
    view_ = identity_matrix();
    projection_ = identity_matrix();
    fvf_ = 0;
    stream_ = Ref<VertexBuffer>();
    stream_offset_ = 0;
    stream_stride_ = 0;
    in_scene_ = false;
}

bool Device::lost()
{
    lost_ = lost_ || devices_lost();
    return lost_;
}

HRESULT Device::TestCooperativeLevel()
{
    if (!lost()) {
        return D3D_OK;
    }
    return devices_lost() ? D3DERR_DEVICELOST : D3DERR_DEVICENOTRESET;
}

// As the platform: the device is made again from the parameters, its state back to the
// defaults and its vertex buffers (all managed) kept; refused while a surface of the back
// buffer is still held, or while the device cannot be reset yet. A Reset that fails leaves
// the device lost.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* pp)
{
    if (pp == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    if (lost() && devices_lost()) {
        return D3DERR_DEVICELOST;
    }
    const HWND window = pp->hDeviceWindow != nullptr ? pp->hDeviceWindow : window_;
    if (const HRESULT checked = check_parameters(*pp); checked != D3D_OK) {
        return checked;
    }
    if (frame_.use_count() > 1 || IsWindow(window) == FALSE) {
        return D3DERR_INVALIDCALL;
    }
    D3DPRESENT_PARAMETERS settled = *pp;
    const DeviceSetup setup = settle(direct3d_.get(), window, settled);
    try {
        frame_ =
            std::make_shared<Frame>(setup.width, setup.height, setup.format, setup.depth_buffer);
    } catch (const std::bad_alloc&) {
        lost_ = true; // the old frame stays, for the calls that come until the next Reset
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *pp = settled;
    window_ = setup.window;
    interval_ = setup.interval;
    set_default_state(setup.depth_buffer);
    set_memories(memories_); // for the new frame, and nothing of the old one remembered
    lost_ = false;
    return D3D_OK;
}

FrameReading Device::reading() const
{
    FrameReading reading;
    reading.tiles = frame_->tiles();
    reading.tiles_drawn = frame_->tiles_drawn();
    reading.rectangles = presenter_.sent_count();
    for (int i = 0; i < presenter_.sent_count(); ++i) {
        const win32::ClientRect& r = presenter_.sent()[i];
        reading.pixels += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
    }
    return reading;
}

FrameReading last_frame(IDirect3DDevice9* device)
{
    const auto* ours = dynamic_cast<const Device*>(device);
    return ours != nullptr ? ours->reading() : FrameReading{};
}

void Device::set_memories(unsigned memories)
{
    memories_ = memories & kAllMemories;
    frame_->set_remembering((memories_ & kTileComparison) != 0);
    calls_.forget();
}

void set_memories(IDirect3DDevice9* device, unsigned memories)
{
    if (auto* ours = dynamic_cast<Device*>(device); ours != nullptr) {
        ours->set_memories(memories);
    }
}

HRESULT Device::GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                              IDirect3DSurface9** surface)
{
    if (surface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *surface = nullptr;
    if (swapChain != 0 || backBuffer != 0 || type != D3DBACKBUFFER_TYPE_MONO) {
        return D3DERR_INVALIDCALL;
    }
    Surface* made = create_object<Surface>(frame_);
    if (made == nullptr) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *surface = made;
    return D3D_OK;
}

// Source and destination rectangles and dirty regions are not supported; another window
// may stand in for the device window. The frame is drawn before the wait for the refresh,
// while what recorded it is still in the cache (measured: a few per cent less CPU than
// drawing after the wait).
HRESULT Device::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                        const RGNDATA* dirtyRegion)
{
    // The platform shows no back buffer whose scene is still open, nor parts of one.
    if (in_scene_ || sourceRect != nullptr || destRect != nullptr || dirtyRegion != nullptr) {
        return D3DERR_INVALIDCALL;
    }
    if (lost()) {
        return D3DERR_DEVICELOST; // nothing is drawn or shown until a Reset
    }
    frame_->flush();
    const HWND target = destWindowOverride != nullptr ? destWindowOverride : window_;
    pacer_.pace(target, interval_);
    const bool damage_only = (memories_ & kDamage) != 0;
    bool sent = false;
    const HRESULT shown = presenter_.present(target, frame_->pixels(),
                                             damage_only ? &frame_->damage() : nullptr, sent);
    if (sent) {
        frame_->picture_sent();
    }
    if (SUCCEEDED(shown)) {
        notify_present();
    }
    return shown;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                   IDirect3DVertexBuffer9** vertexBuffer, HANDLE* sharedHandle)
{
    return create_vertex_buffer(length, usage, fvf, pool, vertexBuffer, sharedHandle);
}

HRESULT Device::BeginScene()
{
    if (in_scene_) {
        return D3DERR_INVALIDCALL;
    }
    in_scene_ = true;
    return D3D_OK;
}

HRESULT Device::EndScene()
{
    if (!in_scene_) {
        return D3DERR_INVALIDCALL;
    }
    in_scene_ = false;
    return D3D_OK;
}

D3DMATRIX* Device::transform_slot(D3DTRANSFORMSTATETYPE state)
{
    switch (state) {
    case D3DTS_WORLD:
        return &world_;
    case D3DTS_VIEW:
        return &view_;
    case D3DTS_PROJECTION:
        return &projection_;
    }
    return nullptr;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    D3DMATRIX* slot = transform_slot(state);
    if (slot == nullptr || matrix == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *slot = *matrix;
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    const D3DMATRIX* slot = transform_slot(state);
    if (slot == nullptr || matrix == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *matrix = *slot;
    return D3D_OK;
}

// The device has no SetViewport: the viewport is always the whole back buffer, z 0..1.
D3DVIEWPORT9 Device::viewport() const
{
    return {0,    0,   static_cast<DWORD>(frame_->width()), static_cast<DWORD>(frame_->height()),
            0.0f, 1.0f};
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport)
{
    if (viewport == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *viewport = this->viewport();
    return D3D_OK;
}

// Any state and value are kept; only those the stages read (draw_inputs, in draw.cpp) act.
HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (state < render_states_.size()) {
        render_states_[state] = value;
        return D3D_OK;
    }
    try {
        other_states_[state] = value;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

// A state never set reads as 0.
HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (value == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    if (state < render_states_.size()) {
        *value = render_states_[state];
        return D3D_OK;
    }
    const auto found = other_states_.find(state);
    *value = found != other_states_.end() ? found->second : 0;
    return D3D_OK;
}

HRESULT Device::SetFVF(DWORD fvf)
{
    fvf_ = fvf;
    return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf)
{
    if (fvf == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *fvf = fvf_;
    return D3D_OK;
}

// Binding holds a reference, so the caller may release a bound buffer; null unbinds.
// The stride is checked against the vertex format when a draw reads the stream.
HRESULT Device::SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9* streamData,
                                UINT offsetInBytes, UINT stride)
{
    if (streamNumber != 0) {
        return D3DERR_INVALIDCALL;
    }
    if (streamData == nullptr) {
        stream_ = Ref<VertexBuffer>();
        stream_offset_ = 0;
        stream_stride_ = 0;
        return D3D_OK;
    }
    auto* buffer = dynamic_cast<VertexBuffer*>(streamData);
    if (buffer == nullptr) {
        return D3DERR_INVALIDCALL; // not one of this stand-in's buffers
    }
    stream_ = Ref<VertexBuffer>(buffer);
    stream_offset_ = offsetInBytes;
    stream_stride_ = stride;
    return D3D_OK;
}

} // namespace standin::d3d9
