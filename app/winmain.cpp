/*
 * Runs the program from window creation to exit code. WinMain gets a window and the global device
 * from start_program, then alternates between emptying the message queue and drawing one frame
 * until WM_QUIT arrives. A start-up step that fails undoes the ones before it, so WinMain can
 * return 1 without calling stop_program.
 */
#include "app/winmain.h"

#include "app/window_procedure.h"
#include "graphics/device.h"
#include "graphics/report.h"
#include "scene/frame.h"

HWND start_program(HINSTANCE instance, int showCommand)
{
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(WNDCLASSEXW);
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = window_procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"WindowClass";
    if (RegisterClassExW(&wc) == 0) {
        report_last_error("register the window class");
        return nullptr;
    }

    // 800 x 600 is the outer size, frame and caption included.
    HWND window = CreateWindowExW(0, L"WindowClass", L"Our Direct3D Program", WS_OVERLAPPEDWINDOW,
                                  0, 0, 800, 600, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        report_last_error("create the window");
        UnregisterClassW(L"WindowClass", instance);
        return nullptr;
    }
    ShowWindow(window, showCommand);

    setup_device(window);
    // A failed setup shows only as the global device still being null. DestroyWindow then posts a
    // quit message through WM_DESTROY, but WinMain returns before reading it.
    if (device == nullptr) {
        DestroyWindow(window);
        UnregisterClassW(L"WindowClass", instance);
        return nullptr;
    }
    set_projection(800, 600); // the first aspect is 800/600, whatever the client measures
    return window;
}

bool dispatch_messages(MSG& msg)
{
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // An empty queue leaves msg as it was, so the caller must zero it before the first call;
    // message 0 means carry on.
    return msg.message != WM_QUIT;
}

void stop_program(HINSTANCE instance)
{
    release_device();
    UnregisterClassW(L"WindowClass", instance);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previousInstance*/, LPSTR /*commandLine*/,
                   int showCommand)
{
    if (start_program(instance, showCommand) == nullptr) {
        return 1;
    }
    // Empty the queue, then draw a frame; Present paces the loop.
    MSG msg = {};
    while (dispatch_messages(msg)) {
        draw_frame();
    }
    stop_program(instance);
    // For WM_QUIT, wParam is the code given to PostQuitMessage, here 0.
    return static_cast<int>(msg.wParam);
}
