/*
 * Sets up the windows and devices that the benchmarks draw with. DeviceSession makes its own
 * window, shown or hidden, then a Direct3D 9 device on it, and its destructor undoes whatever the
 * constructor reached. ProgramSession hands out the program's global device instead. Both ways of
 * making a window register one shared class first, and pump_messages handles what creating and
 * destroying windows leaves in the queue.
 */
#include "session.h"

#include "graphics/device.h"
#include "test_presentation.h"

#include <cstring>

namespace bench {
namespace {

const wchar_t* const kPlainClass = L"BenchPlainClass";

LRESULT CALLBACK plain_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

bool register_plain_class()
{
    // A second registration under the same name would fail, so success is remembered; after a
    // failure the next call tries again.
    static bool registered = false;
    if (!registered) {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(WNDCLASSEXW);
        wc.lpfnWndProc = plain_procedure;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kPlainClass;
        registered = RegisterClassExW(&wc) != 0;
    }
    return registered;
}

} // namespace

bool ProgramSession::ready() const
{
    return program_.ready();
}

IDirect3DDevice9* ProgramSession::device() const
{
    // The :: is needed: inside this class the bare name means the method itself.
    return ::device;
}

HWND make_window(int width, int height)
{
    if (!register_plain_class()) {
        return nullptr;
    }
    HWND window = CreateWindowExW(0, kPlainClass, L"bench", WS_OVERLAPPEDWINDOW, 0, 0, width,
                                  height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window != nullptr) {
        ShowWindow(window, SW_SHOW);
        pump_messages();
    }
    return window;
}

DeviceSession::DeviceSession(int width, int height, bool show)
{
    window_ =
        show ? make_window(width, height)
             : (register_plain_class()
                    ? CreateWindowExW(0, kPlainClass, L"bench", WS_OVERLAPPEDWINDOW, 0, 0, width,
                                      height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)
                    : nullptr);
    direct3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    if (window_ == nullptr || direct3d_ == nullptr) {
        return;
    }
    D3DPRESENT_PARAMETERS p = immediate_presentation(window_);
    if (FAILED(direct3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window_,
                                       D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device_))) {
        device_ = nullptr;
        return;
    }
    // The vertices carry a colour and no normal, so lighting is off and their own colours are
    // drawn.
    device_->SetRenderState(D3DRS_LIGHTING, FALSE);
    device_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
}

DeviceSession::~DeviceSession()
{
    if (device_ != nullptr) {
        device_->Release();
    }
    if (direct3d_ != nullptr) {
        direct3d_->Release();
    }
    // The window may already have been destroyed elsewhere, hence IsWindow.
    if (window_ != nullptr && IsWindow(window_)) {
        DestroyWindow(window_);
    }
    pump_messages();
}

void pump_messages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT is taken off the queue and dropped, and the loop goes on until the queue is
        // empty.
        if (msg.message != WM_QUIT) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

// The caller owns the buffer returned and must release it; null means that creating or locking it
// failed.
IDirect3DVertexBuffer9* make_buffer(IDirect3DDevice9* d3d, const void* data, UINT bytes)
{
    IDirect3DVertexBuffer9* buffer = nullptr;
    if (FAILED(d3d->CreateVertexBuffer(bytes, 0, D3DFVF_XYZ | D3DFVF_DIFFUSE, D3DPOOL_MANAGED,
                                       &buffer, nullptr))) {
        return nullptr;
    }
    void* at = nullptr;
    if (FAILED(buffer->Lock(0, 0, &at, 0))) {
        buffer->Release();
        return nullptr;
    }
    std::memcpy(at, data, bytes);
    buffer->Unlock();
    return buffer;
}

} // namespace bench
