// DefWindowProcW: the answers a window procedure hands back for what it does not handle.
// A close request destroys the window; Alt+F4 is the window menu's Close, which asks for
// one; WM_NCCREATE lets creation go on; the rest is 0. There is no window menu to open
// and no menu mode to enter: other system keys do nothing.
#include "win32/layer.h"

LRESULT WINAPI DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_NCCREATE:
        return TRUE;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4 && (lParam & KF_ALTDOWN_BIT) != 0) {
            SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            SendMessageW(window, WM_CLOSE, 0, 0);
        }
        return 0;
    default:
        return 0;
    }
}
