// A program that traps, for the page's failure test: its window shows, a few animation
// frames pass, then the WebAssembly traps inside the program's loop, as a fault would.
#include "win32/client_area.h"
#include "win32/win32.h"

namespace {

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int showCommand)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(WNDCLASSEXW);
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.lpszClassName = L"TrapClass";
    RegisterClassExW(&wc);
    HWND window = CreateWindowExW(0, L"TrapClass", L"Our Direct3D Program", WS_OVERLAPPEDWINDOW, 0,
                                  0, 800, 600, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, showCommand);
    for (int frame = 0; frame < 5; ++frame) {
        standin::win32::wait_for_display_refresh(window);
    }
    __builtin_trap();
}
