/*
 * Owns the program's global graphics handles and carries the device through creation, loss, reset
 * and release. setup_device fills the handles, and on failure calls release_device to empty them
 * again. Around each frame, presented records a loss and device_ready tries to end it, using the
 * stored parameters and projection size to restore the device.
 */
#include "graphics/device.h"

#include "graphics/report.h"

IDirect3D9* direct3d = nullptr;
IDirect3DDevice9* device = nullptr;
ID3DXMatrixStack* matrixStack = nullptr;
IDirect3DVertexBuffer9* boxBuffer = nullptr;
IDirect3DVertexBuffer9* grassBuffer = nullptr;

// What a Reset needs again: the presentation parameters, the last projection's size, and
// whether the device is lost.
static D3DPRESENT_PARAMETERS d3dpp;
static int projectionWidth = 800;
static int projectionHeight = 600;
static bool deviceLost = false;

// How long device_ready waits while the device cannot be reset yet.
static constexpr DWORD kLostWaitMs = 50;

// Takes the handle by reference and empties it, so releasing twice does nothing the second time.
template <typename Interface> static void release(Interface*& object)
{
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

// Kept apart from setup_device because a Reset puts render states back to their defaults, so they
// must be set again.
static void set_render_states()
{
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
}

void setup_device(HWND window)
{
    direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (direct3d == nullptr) {
        report_failure("create the Direct3D object", "Direct3DCreate9 returned no object");
        return;
    }

    d3dpp = {};
    d3dpp.BackBufferWidth = 800;
    d3dpp.BackBufferHeight = 600;
    d3dpp.BackBufferFormat = D3DFMT_X8R8G8B8;
    d3dpp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    d3dpp.hDeviceWindow = window;
    d3dpp.Windowed = TRUE;
    d3dpp.EnableAutoDepthStencil = TRUE;
    d3dpp.AutoDepthStencilFormat = D3DFMT_D16;

    const HRESULT created =
        direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                               D3DCREATE_SOFTWARE_VERTEXPROCESSING, &d3dpp, &device);
    if (FAILED(created) || device == nullptr) {
        report_result("create the Direct3D device", created);
        release_device();
        return;
    }

    set_render_states();

    const HRESULT stacked = D3DXCreateMatrixStack(0, &matrixStack);
    if (FAILED(stacked) || matrixStack == nullptr) {
        report_result("create the matrix stack", stacked);
        release_device();
    }
}

void set_projection(int width, int height)
{
    if (device == nullptr || width <= 0 || height <= 0) {
        return;
    }
    // Remembered so that device_ready can restore the projection after a Reset; a minimised window
    // returns above and leaves the last usable size in place.
    projectionWidth = width;
    projectionHeight = height;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    D3DXMATRIX matProjection;
    D3DXMatrixPerspectiveFovLH(&matProjection, D3DX_PI / 4.0f, aspect, 1.0f, 100.0f);
    device->SetTransform(D3DTS_PROJECTION, &matProjection);
}

bool device_ready()
{
    if (!deviceLost) {
        return true;
    }
    const HRESULT state = device->TestCooperativeLevel();
    // Reset is tried only once the device reports that it can be; if it fails, control reaches the
    // Sleep below and the next call tries again.
    if (state == D3DERR_DEVICENOTRESET && SUCCEEDED(device->Reset(&d3dpp))) {
        set_render_states();
        set_projection(projectionWidth, projectionHeight);
        deviceLost = false;
    } else if (state == D3D_OK) {
        deviceLost = false;
    } else {
        Sleep(kLostWaitMs);
    }
    return !deviceLost;
}

void presented(HRESULT result)
{
    // A loss sticks: a later successful result does not clear it, only device_ready or
    // release_device does.
    deviceLost = deviceLost || result == D3DERR_DEVICELOST;
}

void release_device()
{
    // Buffers and stack go before the device, and the device before the object that created it.
    // The handles may be partly empty, as after a failed setup.
    release(boxBuffer);
    release(grassBuffer);
    release(matrixStack);
    release(device);
    release(direct3d);
    // A device set up after this must not start out marked as lost.
    deviceLost = false;
}
