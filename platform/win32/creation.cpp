// A window's life as the platform runs it, whichever backend shows it: the arguments
// CreateWindowExW takes, the creation messages (WM_NCCREATE, WM_CREATE, then the first
// WM_SIZE), DestroyWindow's WM_DESTROY and WM_NCDESTROY, and IsWindow.
#include "win32/layer.h"

namespace {

using standin::win32::detail::fail;

constexpr int largest_side = 16384;

// The procedure refused WM_NCCREATE: it gets WM_NCDESTROY only, as the platform does.
void refuse_creation(HWND window, const char* why)
{
    if (standin::win32::detail::start_dying(window)) {
        SendMessageW(window, WM_NCDESTROY, 0, 0);
        standin::win32::detail::remove_window(window);
    }
    fail(ERROR_CANCELLED, why);
}

// Sends the creation messages; false when the window did not survive them.
bool run_creation(HWND window, CREATESTRUCTW& create)
{
    const LPARAM lParam = reinterpret_cast<LPARAM>(&create);
    if (SendMessageW(window, WM_NCCREATE, 0, lParam) == 0) {
        refuse_creation(window, "the window procedure refused WM_NCCREATE");
        return false;
    }
    if (!IsWindow(window) || SendMessageW(window, WM_CREATE, 0, lParam) == -1) {
        DestroyWindow(window);
        fail(ERROR_CANCELLED, "the window procedure refused WM_CREATE");
        return false;
    }
    if (!IsWindow(window)) {
        fail(ERROR_CANCELLED, "the window was destroyed while it was created");
        return false;
    }
    return true;
}

} // namespace

namespace standin::win32::detail {

bool valid_window_arguments(LPCWSTR className, int width, int height, HWND parent, HMENU menu)
{
    if (className == nullptr || width <= 0 || height <= 0 || width > largest_side ||
        height > largest_side) {
        fail(ERROR_INVALID_PARAMETER, "CreateWindowExW needs a class name and a size of 1 to " +
                                          std::to_string(largest_side));
        return false;
    }
    if (parent != nullptr || menu != nullptr) {
        fail(ERROR_INVALID_PARAMETER, "only top-level windows without a menu are supported");
        return false;
    }
    return true;
}

bool known_show_command(int command)
{
    switch (command) {
    case SW_HIDE:
    case SW_SHOWNORMAL:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMAXIMIZED:
    case SW_SHOW:
    case SW_MINIMIZE:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        return true;
    default:
        return false;
    }
}

HWND finish_creation(HWND window, CREATESTRUCTW& create)
{
    if (!run_creation(window, create)) {
        return nullptr;
    }
    send_size(window, SIZE_RESTORED);
    if ((static_cast<DWORD>(create.style) & WS_VISIBLE) != 0 && IsWindow(window)) {
        ShowWindow(window, SW_SHOW);
    }
    return IsWindow(window) ? window : nullptr;
}

} // namespace standin::win32::detail

BOOL WINAPI DestroyWindow(HWND window)
{
    if (!IsWindow(window)) {
        fail(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!standin::win32::detail::start_dying(window)) {
        return TRUE; // already on its way out: the first call finishes the job
    }
    SendMessageW(window, WM_DESTROY, 0, 0);
    SendMessageW(window, WM_NCDESTROY, 0, 0);
    standin::win32::detail::remove_window(window);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND window)
{
    return standin::win32::detail::procedure_of(window) != nullptr ? TRUE : FALSE;
}
