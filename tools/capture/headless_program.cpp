#include "capture/headless_program.h"

#include "app/window_procedure.h"
#include "d3d9/standin.h"
#include "graphics/device.h"
#include "win32/sdl_bridge.h"

namespace {

const wchar_t* const kClassName = L"HeadlessProgramClass";

std::string last_error()
{
    char text[256];
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), 0, text, sizeof text,
                   nullptr);
    return text;
}

} // namespace

HeadlessProgram::HeadlessProgram() : instance_(GetModuleHandleW(nullptr))
{
    standin::d3d9::set_present_immediately(true);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(WNDCLASSEXW);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = window_procedure;
    wc.hInstance = instance_;
    wc.lpszClassName = kClassName;
    if (RegisterClassExW(&wc) == 0) {
        error_ = "cannot register the window class: " + last_error();
        return;
    }
    registered_ = true;
    window_ = CreateWindowExW(0, kClassName, L"Our Direct3D Program", WS_OVERLAPPEDWINDOW, 0, 0,
                              800, 600, nullptr, nullptr, instance_, nullptr);
    if (window_ == nullptr) {
        error_ = "cannot create the window: " + last_error();
        return;
    }
    setup_device(window_);
    if (device == nullptr) {
        error_ = "cannot set up the Direct3D device";
        return;
    }
    set_projection(800, 600);
}

HeadlessProgram::~HeadlessProgram()
{
    release_device();
    if (window_ != nullptr && IsWindow(window_)) {
        DestroyWindow(window_);
    }
    // WM_DESTROY posted the quit message; take it, and anything else, with the window.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    if (registered_) {
        UnregisterClassW(kClassName, instance_);
    }
}

bool HeadlessProgram::ready() const
{
    return device != nullptr;
}

SDL_Window* HeadlessProgram::sdl() const
{
    return standin::win32::sdl_window(window_);
}
