// A libFuzzer target over the software device. The input bytes are a program of device
// calls: one operation code, then its arguments (operations.cpp) -- transforms of any
// floats, render states, vertex buffers of any length, locks at any offset and size with
// vertex bytes written into what was locked, stream sources of any offset and stride,
// draws of any type, start and count, scenes begun and ended in any order, clears,
// presents, back-buffer reads, releases. The device must refuse what is wrong and never
// crash, hang or touch memory outside a buffer. The device is made once, on a window of
// the window layer under SDL's dummy driver, presenting immediately; each input leaves
// it as it found it, and an object outliving its input is a fault.
#include "device_fuzzer.h"

#include "test_presentation.h"

#include "d3d9/standin.h"
#include "operations.h"
#include "win32/win32.h"

#include <cstdlib>

namespace {

struct Session {
    HWND window = nullptr;
    IDirect3D9* direct3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    long baseline = 0;                 // live device objects between inputs
    std::array<DWORD, 256> defaults{}; // the render states as the device began
};

Session session;

using Operation = void (*)(fuzz::Run&);

// The operation codes are the positions in this table (make_seeds.py numbers them the
// same way); the corpus depends on them.
constexpr Operation kOperations[] = {fuzz::set_transform,
                                     fuzz::set_render_state,
                                     fuzz::create_buffer,
                                     fuzz::lock_buffer,
                                     fuzz::write_vertices,
                                     fuzz::unlock_buffer,
                                     fuzz::set_stream_source,
                                     fuzz::set_fvf,
                                     fuzz::draw,
                                     [](fuzz::Run& run) { run.device->BeginScene(); },
                                     [](fuzz::Run& run) { run.device->EndScene(); },
                                     fuzz::clear,
                                     fuzz::present,
                                     fuzz::read_back_buffer,
                                     fuzz::release_buffer,
                                     fuzz::query};
constexpr int kMaxOperations = 256;

LRESULT CALLBACK default_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

void open_device()
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = default_procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"DeviceFuzzerClass";
    RegisterClassExW(&wc);
    session.window = CreateWindowExW(0, L"DeviceFuzzerClass", L"device fuzzer", WS_OVERLAPPEDWINDOW,
                                     0, 0, 800, 600, nullptr, nullptr, wc.hInstance, nullptr);
    session.direct3d = Direct3DCreate9(D3D_SDK_VERSION);
    if (session.window == nullptr || session.direct3d == nullptr) {
        fuzz::fault("cannot make the window or the Direct3D object");
    }
    D3DPRESENT_PARAMETERS pp = immediate_presentation(session.window);
    if (FAILED(session.direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, session.window,
                                              D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp,
                                              &session.device))) {
        fuzz::fault("cannot create the device");
    }
    for (DWORD state = 0; state < session.defaults.size(); ++state) {
        session.device->GetRenderState(static_cast<D3DRENDERSTATETYPE>(state),
                                       &session.defaults[state]);
    }
    session.baseline = standin::d3d9::live_objects();
}

// Closes the scene, unbinds and releases the input's buffers, puts the states back.
void end_input(fuzz::Run& run)
{
    IDirect3DDevice9* device = session.device;
    device->EndScene();
    device->SetStreamSource(0, nullptr, 0, 0);
    for (fuzz::Slot& slot : run.slots) {
        fuzz::release_slot(slot);
    }
    for (DWORD state = 0; state < session.defaults.size(); ++state) {
        device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), session.defaults[state]);
    }
    D3DMATRIX identity = {};
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    for (const auto state : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION}) {
        device->SetTransform(state, &identity);
    }
    device->SetFVF(0);
    if (standin::d3d9::live_objects() != session.baseline) {
        fuzz::fault("device objects outlived their input");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    standin::d3d9::set_present_immediately(true);
    open_device();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (session.device == nullptr) {
        LLVMFuzzerInitialize(nullptr, nullptr);
    }
    fuzz::Run run{fuzz::Input(data, size), session.device, session.window};
    constexpr std::size_t kCount = sizeof kOperations / sizeof kOperations[0];
    for (int done = 0; done < kMaxOperations && !run.in.empty(); ++done) {
        kOperations[run.in.u8() % kCount](run);
    }
    end_input(run);
    return 0;
}

void device_fuzzer_shutdown()
{
    if (session.device != nullptr) {
        session.device->Release();
    }
    if (session.direct3d != nullptr) {
        session.direct3d->Release();
    }
    if (session.window != nullptr) {
        DestroyWindow(session.window);
    }
    UnregisterClassW(L"DeviceFuzzerClass", GetModuleHandleW(nullptr));
    session = Session{};
}
