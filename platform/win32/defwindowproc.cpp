// DefWindowProcW: the answers a window procedure hands back for what it does not handle.
// A close request destroys the window; WM_NCCREATE lets creation go on; the rest is 0.
#include "win32/layer.h"

LRESULT WINAPI DefWindowProcW(HWND window, UINT message, WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_NCCREATE:
        return TRUE;
    default:
        return 0;
    }
}
