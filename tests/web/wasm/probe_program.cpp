// A program for the page's tests, run in the real page (probe.html), whose URL's fragment
// says what it does. With none it opens the window as the demo does and prints each WM_SIZE
// and key message its window procedure gets ("WM_SIZE kind width height", "WM_KEYDOWN vk
// repeat", "WM_KEYUP vk"), drawing nothing, until the window is closed. With #trap, #abort,
// #throw (a std::runtime_error), #throw-int or #exit it fails that way inside its loop, after
// a few animation frames.
#include "win32/client_area.h"
#include "win32/win32.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

// clang-format off
EM_JS(int, fragment, (char* out, int size), {
    stringToUTF8(location.hash.slice(1), out, size);
    return 0;
});
// clang-format on

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        std::printf("WM_SIZE %u %u %u\n", static_cast<unsigned>(wParam), LOWORD(lParam),
                    HIWORD(lParam));
        return 0;
    case WM_KEYDOWN:
        std::printf("WM_KEYDOWN %u %u\n", static_cast<unsigned>(wParam),
                    (lParam & KF_REPEAT_BIT) != 0 ? 1u : 0u);
        return 0;
    case WM_KEYUP:
        std::printf("WM_KEYUP %u\n", static_cast<unsigned>(wParam));
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void fail(const std::string& how)
{
    if (how == "trap") {
        __builtin_trap();
    } else if (how == "abort") {
        std::abort();
    } else if (how == "throw") {
        throw std::runtime_error("the probe's own failure");
    } else if (how == "throw-int") {
        throw 7;
    } else if (how == "exit") {
        std::exit(3);
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int showCommand)
{
    char how[16] = {};
    fragment(how, sizeof how);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(WNDCLASSEXW);
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.lpszClassName = L"ProbeClass";
    RegisterClassExW(&wc);
    HWND window = CreateWindowExW(0, L"ProbeClass", L"Our Direct3D Program", WS_OVERLAPPEDWINDOW, 0,
                                  0, 800, 600, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, showCommand);
    for (int frame = 0;; ++frame) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                return static_cast<int>(msg.wParam);
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (frame == 5) {
            fail(how);
        }
        standin::win32::wait_for_display_refresh(window);
    }
}
