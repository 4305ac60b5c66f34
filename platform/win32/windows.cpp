// Windows, whichever backend shows them: the table of windows, CreateWindowExW, ShowWindow,
// GetClientRect, GetWindowRect and Sleep, each written once over the backend's hooks
// (backend.h); creation.cpp has the messages of a window's life. A handle is a number
// looked up in the table, never reused, so a stale handle is only ever a failed lookup.
#include "win32/backend.h"
#include "win32/window_table.h"

namespace {

using standin::win32::detail::fail;
using standin::win32::detail::WindowRecord;

standin::win32::detail::WindowTable<WindowRecord> table;

LPARAM size_lparam(standin::win32::backend::Extent extent)
{
    return MAKELPARAM(static_cast<WORD>(extent.width), static_cast<WORD>(extent.height));
}

void remember_size(WindowRecord& record, WPARAM kind, LPARAM size)
{
    record.size_reported = true;
    record.size_kind = kind;
    record.size = size;
}

// Hides a visible window; its procedure hears of it first.
void hide(HWND window)
{
    SendMessageW(window, WM_SHOWWINDOW, FALSE, 0);
    if (WindowRecord* record = standin::win32::detail::find_window(window)) {
        standin::win32::backend::hide_frame(*record);
        record->visible = false;
    }
}

// Makes a hidden window visible; false when its procedure destroyed it meanwhile.
bool reveal(HWND window)
{
    SendMessageW(window, WM_SHOWWINDOW, TRUE, 0);
    WindowRecord* record = standin::win32::detail::find_window(window);
    if (record == nullptr) {
        return false;
    }
    record->visible = true;
    standin::win32::backend::show_frame(*record);
    return true;
}

} // namespace

namespace standin::win32::detail {

WindowRecord* find_window(HWND window)
{
    return table.find(window);
}

std::vector<HWND> live_windows()
{
    return table.live();
}

WNDPROC procedure_of(HWND window)
{
    return table.procedure_of(window);
}

bool class_has_windows(ATOM atom)
{
    return table.has_class(atom);
}

bool start_dying(HWND window)
{
    return table.start_dying(window);
}

// The frame goes once the record is out of the table: whatever the window system says as
// it goes finds no window.
void remove_window(HWND window)
{
    WindowRecord* record = table.find(window);
    if (record == nullptr) {
        return;
    }
    backend::FramePtr frame = std::move(record->frame);
    table.erase(window);
    frame.reset();
    remove_messages_of(window);
}

LPARAM client_size(const WindowRecord& record)
{
    return size_lparam(backend::client_extent(*record.frame));
}

void send_size(HWND window, WPARAM kind)
{
    WindowRecord* record = find_window(window);
    if (record == nullptr) {
        return;
    }
    const LPARAM size = kind == SIZE_MINIMIZED ? 0 : client_size(*record);
    remember_size(*record, kind, size);
    SendMessageW(window, WM_SIZE, kind, size);
}

void post_size(HWND window, WPARAM kind, LPARAM size)
{
    WindowRecord* record = find_window(window);
    if (record == nullptr ||
        (record->size_reported && record->size_kind == kind && record->size == size)) {
        return;
    }
    remember_size(*record, kind, size);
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
    const std::string title = standin::win32::detail::to_utf8(windowName);
    standin::win32::backend::FramePtr frame =
        standin::win32::backend::make_frame(title, {x, y}, width, height);
    if (frame == nullptr) {
        return nullptr;
    }
    WindowRecord record;
    record.window_class = *info;
    record.style = style;
    record.frame = std::move(frame);
    HWND window = table.add(std::move(record));
    CREATESTRUCTW create = {
        param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
        windowName, className, exStyle};
    return standin::win32::detail::finish_creation(window, create);
}

// WM_SHOWWINDOW when the visibility changes, the window's new state, and WM_SIZE when the
// state changed or the window was hidden until now.
BOOL WINAPI ShowWindow(HWND window, int showCommand)
{
    WindowRecord* record = standin::win32::detail::find_window(window);
    if (record == nullptr || !standin::win32::detail::known_show_command(showCommand)) {
        fail(record == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool was_visible = record->visible;
    if (showCommand == SW_HIDE) {
        if (was_visible) {
            hide(window);
        }
        return was_visible ? TRUE : FALSE;
    }
    if (!was_visible && !reveal(window)) {
        return FALSE;
    }
    record = standin::win32::detail::find_window(window);
    const std::optional<WPARAM> kind = standin::win32::backend::apply_state(*record, showCommand);
    if (kind || !was_visible) {
        standin::win32::detail::send_size(
            window, kind.value_or(standin::win32::backend::current_kind(*record)));
    }
    return was_visible ? TRUE : FALSE;
}

BOOL WINAPI GetClientRect(HWND window, RECT* rect)
{
    const WindowRecord* record = standin::win32::detail::find_window(window);
    if (record == nullptr || rect == nullptr) {
        fail(record == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const standin::win32::backend::Extent extent =
        standin::win32::backend::client_extent(*record->frame);
    *rect = {0, 0, extent.width, extent.height};
    return TRUE;
}

// Not a call the program makes: the tests read a window's outer size through it, as they
// would on the platform (the README says so).
BOOL WINAPI GetWindowRect(HWND window, RECT* rect)
{
    const WindowRecord* record = standin::win32::detail::find_window(window);
    if (record == nullptr || rect == nullptr) {
        fail(record == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *rect = standin::win32::backend::outer_rect(*record->frame);
    return TRUE;
}

void WINAPI Sleep(DWORD milliseconds)
{
    standin::win32::backend::wait(milliseconds);
}
