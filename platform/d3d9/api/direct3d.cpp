// Direct3DCreate9 and IDirect3D9::CreateDevice: one adapter, a windowed software device
// with an X8R8G8B8 (or A8R8G8B8) back buffer and an optional D16 depth buffer.
#include "d3d9/api/device.h"
#include "d3d9/standin.h"
#include "win32/win32.h"

#include <algorithm>
#include <atomic>
#include <bit>

namespace standin::d3d9 {
namespace {

// Longest side a caller may ask for: 16384 passes, 16385 is an invalid call. The limit also keeps
// the casts to int in settle in range.
constexpr UINT kMaxBackBufferSide = 16384;

bool known_interval(UINT interval)
{
    return interval == D3DPRESENT_INTERVAL_DEFAULT || interval == D3DPRESENT_INTERVAL_ONE ||
           interval == D3DPRESENT_INTERVAL_IMMEDIATE;
}

// The device type and behaviour flags: HAL, REF and SW all give the software device;
// exactly one vertex-processing flag.
HRESULT check_device(UINT adapter, D3DDEVTYPE type, DWORD behaviorFlags)
{
    constexpr DWORD kVertexProcessing = D3DCREATE_SOFTWARE_VERTEXPROCESSING |
                                        D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                        D3DCREATE_MIXED_VERTEXPROCESSING;
    const bool known_type =
        type == D3DDEVTYPE_HAL || type == D3DDEVTYPE_REF || type == D3DDEVTYPE_SW;
    // Other behaviour flags are masked off before the count. Software alone counts 1 and passes;
    // none counts 0, software with hardware counts 2, and both are refused.
    if (adapter != D3DADAPTER_DEFAULT || !known_type ||
        std::popcount(behaviorFlags & kVertexProcessing) != 1) {
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}

// Read by each CreateDevice call; atomic, so a test may switch it from another thread.
std::atomic<bool> devices_refused{false};

class Direct3D final : public RefCounted<IDirect3D9> {
public:
    HRESULT STDMETHODCALLTYPE CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow,
                                           DWORD behaviorFlags, D3DPRESENT_PARAMETERS* pp,
                                           IDirect3DDevice9** returnedDevice) override;
};

// The device window is the parameters' hDeviceWindow, else the focus window; it must be a
// live window of the window layer.
HRESULT Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow,
                               DWORD behaviorFlags, D3DPRESENT_PARAMETERS* pp,
                               IDirect3DDevice9** returnedDevice)
{
    if (returnedDevice == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *returnedDevice = nullptr;
    // The result is already null here, so each failure from now on leaves the caller with a null
    // device.
    if (pp == nullptr || check_device(adapter, deviceType, behaviorFlags) != D3D_OK) {
        return D3DERR_INVALIDCALL;
    }
    if (const HRESULT checked = check_parameters(*pp); checked != D3D_OK) {
        return checked;
    }
    const HWND window = pp->hDeviceWindow != nullptr ? pp->hDeviceWindow : focusWindow;
    if (window == nullptr || IsWindow(window) == FALSE) {
        return D3DERR_INVALIDCALL;
    }
    // The defaults are filled into a copy, and the caller's parameters are overwritten only once
    // the device exists. A failed creation leaves them as they were.
    D3DPRESENT_PARAMETERS settled = *pp;
    // The refusal switch takes the same path as running out of memory: a null device, reported as
    // D3DERR_OUTOFVIDEOMEMORY. create_object turns std::bad_alloc into null, so no exception
    // reaches the caller.
    Device* device =
        devices_refused.load() ? nullptr : create_object<Device>(settle(this, window, settled));
    if (device == nullptr) {
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *pp = settled;
    *returnedDevice = device;
    return D3D_OK;
}

} // namespace

HRESULT check_parameters(const D3DPRESENT_PARAMETERS& pp)
{
    const bool swap_ok = pp.SwapEffect == D3DSWAPEFFECT_DISCARD ||
                         pp.SwapEffect == D3DSWAPEFFECT_FLIP || pp.SwapEffect == D3DSWAPEFFECT_COPY;
    // A back buffer count of 0 passes as well as 1; settle turns it into 1.
    if (pp.Windowed == FALSE || pp.BackBufferCount > 1 ||
        pp.MultiSampleType != D3DMULTISAMPLE_NONE || !swap_ok ||
        !known_interval(pp.PresentationInterval) || pp.BackBufferWidth > kMaxBackBufferSide ||
        pp.BackBufferHeight > kMaxBackBufferSide) {
        return D3DERR_INVALIDCALL;
    }
    const D3DFORMAT format = pp.BackBufferFormat;
    if (format != D3DFMT_UNKNOWN && format != D3DFMT_X8R8G8B8 && format != D3DFMT_A8R8G8B8) {
        return D3DERR_NOTAVAILABLE;
    }
    // The depth format matters only when an automatic depth buffer is asked for; otherwise it is
    // ignored.
    if (pp.EnableAutoDepthStencil != FALSE && pp.AutoDepthStencilFormat != D3DFMT_D16) {
        return D3DERR_NOTAVAILABLE;
    }
    return D3D_OK;
}

// Expects parameters that check_parameters has accepted, since it does no range or format checks
// of its own. It writes the settled values back into pp.
DeviceSetup settle(IDirect3D9* direct3d, HWND window, D3DPRESENT_PARAMETERS& pp)
{
    RECT client{};
    // Each zero side is filled on its own: width 0 and height 480 with an 800 by 600 client area
    // give 800 by 480. The rectangle starts as zeros, so if it stays unfilled the missing side
    // becomes 1.
    if (pp.BackBufferWidth == 0 || pp.BackBufferHeight == 0) {
        GetClientRect(window, &client);
    }
    if (pp.BackBufferWidth == 0) {
        pp.BackBufferWidth = static_cast<UINT>(std::max<LONG>(1, client.right - client.left));
    }
    if (pp.BackBufferHeight == 0) {
        pp.BackBufferHeight = static_cast<UINT>(std::max<LONG>(1, client.bottom - client.top));
    }
    if (pp.BackBufferFormat == D3DFMT_UNKNOWN) {
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    }
    pp.BackBufferCount = 1;
    return {direct3d,
            window,
            static_cast<int>(pp.BackBufferWidth),
            static_cast<int>(pp.BackBufferHeight),
            pp.BackBufferFormat,
            pp.EnableAutoDepthStencil != FALSE,
            pp.PresentationInterval};
}

void set_devices_refused(bool on)
{
    // Affects later CreateDevice calls only; devices that already exist carry on.
    devices_refused.store(on);
}

} // namespace standin::d3d9

IDirect3D9* WINAPI Direct3DCreate9(UINT sdkVersion)
{
    // Null stands for a version mismatch here, and for lack of memory below.
    if (sdkVersion != D3D_SDK_VERSION) {
        return nullptr;
    }
    return standin::d3d9::create_object<standin::d3d9::Direct3D>();
}
