// wm_size_log: a window on the platform stand-in that prints every WM_SIZE it is sent,
// `size KIND WIDTH HEIGHT` a line, so a test can drive the window manager and read what
// the window was told. The keys have it change its own state with ShowWindow: X
// maximises it (SW_SHOWMAXIMIZED), N restores it (SW_SHOWNORMAL), R minimises it and, half
// a second later, restores it (SW_RESTORE). It ends when the window is closed.
#include "win32/win32.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// When the window restores itself after the R key minimised it; none while not asked.
std::optional<Clock::time_point> restore_at;

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        std::printf("size %u %u %u\n", static_cast<unsigned>(wParam),
                    static_cast<unsigned>(LOWORD(lParam)), static_cast<unsigned>(HIWORD(lParam)));
        std::fflush(stdout);
        return 0;
    case WM_KEYDOWN:
        if (wParam == 'X') {
            ShowWindow(window, SW_SHOWMAXIMIZED);
        } else if (wParam == 'N') {
            ShowWindow(window, SW_SHOWNORMAL);
        } else if (wParam == 'R') {
            ShowWindow(window, SW_MINIMIZE);
            restore_at = Clock::now() + std::chrono::milliseconds(500);
        }
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    WNDCLASSEXW window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = window_procedure;
    window_class.hInstance = instance;
    window_class.lpszClassName = L"wm_size_log";
    if (RegisterClassExW(&window_class) == 0) {
        std::fputs("wm_size_log: cannot register the window class\n", stderr);
        return 1;
    }
    HWND window = CreateWindowExW(0, L"wm_size_log", L"wm_size_log", WS_OVERLAPPEDWINDOW, 0, 0, 400,
                                  300, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        std::fputs("wm_size_log: cannot create the window\n", stderr);
        return 1;
    }
    ShowWindow(window, showCommand);
    MSG message;
    for (;;) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                return static_cast<int>(message.wParam);
            }
            DispatchMessageW(&message);
        }
        if (restore_at && Clock::now() >= *restore_at) {
            restore_at.reset();
            ShowWindow(window, SW_RESTORE);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
