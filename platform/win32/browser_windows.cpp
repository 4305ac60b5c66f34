// Windows in a page: CreateWindowExW, GetClientRect, GetWindowRect and ShowWindow. The page
// shows one window, a frame it draws with the window's title and a canvas as its client
// area; the size CreateWindowExW is given is that client area's, as where the window system
// cannot tell the program how large its frame is (Wayland).
#include "win32/browser_layer.h"
#include "win32/window_table.h"

namespace {

using standin::win32::detail::fail;
using standin::win32::detail::PageSize;
using standin::win32::detail::WindowRecord;

standin::win32::detail::WindowTable<WindowRecord> table;
HWND shown = nullptr; // the window the page shows

LPARAM size_lparam(PageSize size)
{
    return MAKELPARAM(static_cast<WORD>(size.width), static_cast<WORD>(size.height));
}

// Whether the page can take another window, else why not (recorded).
bool page_free()
{
    if (!standin::win32::detail::page_present()) {
        fail(ERROR_DEVICE_NOT_AVAILABLE, "no page to show the window in");
        return false;
    }
    if (shown != nullptr) {
        fail(ERROR_NOT_SUPPORTED, "the page shows one window at a time");
        return false;
    }
    return true;
}

// The frame state a command leaves: 0 normal, 1 minimised, 2 maximised; -1 to keep it.
int state_after(const WindowRecord& record, int command)
{
    switch (command) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        return 1;
    case SW_SHOWMAXIMIZED:
        return 2;
    case SW_RESTORE:
        return record.minimized || record.maximized ? 0 : -1;
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        return record.minimized || record.maximized ? 0 : -1;
    default:
        return -1;
    }
}

WPARAM size_kind(const WindowRecord& record)
{
    return record.minimized ? SIZE_MINIMIZED : record.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

} // namespace

namespace standin::win32::detail {

WindowRecord* find_window(HWND window)
{
    return table.find(window);
}

HWND page_window()
{
    const WindowRecord* record = table.find(shown);
    return record != nullptr && !record->dying ? shown : nullptr;
}

bool start_dying(HWND window)
{
    return table.start_dying(window);
}

void remove_window(HWND window)
{
    if (!table.erase(window)) {
        return;
    }
    if (shown == window) {
        shown = nullptr;
        page_close();
    }
    remove_messages_of(window);
}

WNDPROC procedure_of(HWND window)
{
    return table.procedure_of(window);
}

bool class_has_windows(ATOM atom)
{
    return table.has_class(atom);
}

void send_size(HWND window, WPARAM kind)
{
    WindowRecord* record = find_window(window);
    if (record == nullptr) {
        return;
    }
    const LPARAM size = kind == SIZE_MINIMIZED ? 0 : size_lparam(page_client_size());
    record->size_reported = true;
    record->size_kind = kind;
    record->size = size;
    SendMessageW(window, WM_SIZE, kind, size);
}

void post_size(HWND window, WPARAM kind, LPARAM size)
{
    WindowRecord* record = find_window(window);
    if (record == nullptr ||
        (record->size_reported && record->size_kind == kind && record->size == size)) {
        return;
    }
    record->size_reported = true;
    record->size_kind = kind;
    record->size = size;
    post(window, WM_SIZE, kind, size);
}

} // namespace standin::win32::detail

HWND WINAPI CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style,
                            int x, int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param)
{
    if (!standin::win32::detail::valid_window_arguments(className, width, height, parent, menu)) {
        return nullptr;
    }
    const auto info = standin::win32::detail::find_class(className, instance);
    if (!info) {
        fail(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    if (!page_free()) {
        return nullptr;
    }
    // A window nothing can be drawn in would run on unseen: refused at once instead.
    const std::string title = standin::win32::detail::to_utf8(windowName);
    if (std::string why; !standin::win32::detail::page_open(title, width, height, why)) {
        fail(ERROR_NOT_SUPPORTED, "the page: " + why);
        return nullptr;
    }
    WindowRecord record;
    record.window_class = *info;
    record.style = style;
    HWND window = shown = table.add(record);
    CREATESTRUCTW create = {
        param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
        windowName, className, exStyle};
    return standin::win32::detail::finish_creation(window, create);
}

BOOL WINAPI GetClientRect(HWND window, RECT* rect)
{
    const WindowRecord* record = standin::win32::detail::find_window(window);
    if (record == nullptr || rect == nullptr) {
        fail(record == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const PageSize size = standin::win32::detail::page_client_size();
    *rect = {0, 0, size.width, size.height};
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND window, RECT* rect)
{
    const WindowRecord* record = standin::win32::detail::find_window(window);
    if (record == nullptr || rect == nullptr) {
        fail(record == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *rect = standin::win32::detail::page_frame_rect();
    return TRUE;
}

// WM_SHOWWINDOW when the visibility changes, the frame's new state, and WM_SIZE when the
// state changed or the window was hidden until now.
BOOL WINAPI ShowWindow(HWND window, int showCommand)
{
    WindowRecord* record = standin::win32::detail::find_window(window);
    if (record == nullptr || !standin::win32::detail::known_show_command(showCommand)) {
        fail(record == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool was_visible = record->visible;
    const bool visible = showCommand != SW_HIDE;
    if (visible != was_visible) {
        SendMessageW(window, WM_SHOWWINDOW, visible ? TRUE : FALSE, 0);
        record = standin::win32::detail::find_window(window);
        if (record == nullptr) {
            return was_visible ? TRUE : FALSE;
        }
        record->visible = visible;
        standin::win32::detail::page_show(visible);
    }
    const int state = visible ? state_after(*record, showCommand) : -1;
    if (state >= 0) {
        standin::win32::detail::page_set_state(state);
        record->minimized = state == 1;
        record->maximized = state == 2;
        record->picture = 0;
    }
    if (visible && (state >= 0 || !was_visible)) {
        standin::win32::detail::send_size(window, size_kind(*record));
    }
    return was_visible ? TRUE : FALSE;
}
