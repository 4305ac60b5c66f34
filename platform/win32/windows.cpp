// Windows on SDL: CreateWindowExW, GetClientRect, GetWindowRect and the SDL window behind a
// handle (creation.cpp has the messages of a window's life). A handle is a number looked up in a
// table, never reused, so a stale handle is only ever a failed lookup.
#include "win32/layer.h"
#include "win32/sdl_bridge.h"
#include "win32/window_table.h"

namespace {

using standin::win32::detail::fail;
using standin::win32::detail::WindowRecord;

standin::win32::detail::WindowTable<WindowRecord> table;

HWND add_window(SDL_Window* sdl, const standin::win32::detail::ClassInfo& info, DWORD style,
                POINT origin, int width, int height)
{
    WindowRecord record;
    record.sdl = sdl;
    record.sdl_id = SDL_GetWindowID(sdl);
    record.window_class = info;
    record.style = style;
    record.outer_origin = origin;
    record.outer_width = width;
    record.outer_height = height;
    return table.add(record);
}

} // namespace

namespace standin::win32::detail {

WindowRecord* find_window(HWND window)
{
    return table.find(window);
}

bool start_dying(HWND window)
{
    return table.start_dying(window);
}

void remove_window(HWND window)
{
    if (const WindowRecord* record = table.find(window)) {
        SDL_DestroyWindow(record->sdl);
        table.erase(window);
        remove_messages_of(window);
    }
}

WNDPROC procedure_of(HWND window)
{
    return table.procedure_of(window);
}

HWND window_from_sdl_id(Uint32 id)
{
    const std::vector<HWND> found =
        table.live([id](const WindowRecord& record) { return record.sdl_id == id; });
    return found.empty() ? nullptr : found.front();
}

std::vector<HWND> live_windows()
{
    return table.live();
}

bool class_has_windows(ATOM atom)
{
    return table.has_class(atom);
}

LPARAM client_size(const WindowRecord& record)
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(record.sdl, &width, &height);
    return MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height));
}

void send_size(HWND window, WPARAM kind)
{
    WindowRecord* record = find_window(window);
    if (record == nullptr) {
        return;
    }
    const LPARAM size = kind == SIZE_MINIMIZED ? 0 : client_size(*record);
    record->size_reported = true;
    record->size_kind = kind;
    record->size = size;
    SendMessageW(window, WM_SIZE, kind, size);
}

} // namespace standin::win32::detail

namespace standin::win32 {

SDL_Window* sdl_window(HWND window)
{
    const WindowRecord* record = detail::find_window(window);
    return record == nullptr ? nullptr : record->sdl;
}

} // namespace standin::win32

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
    if (!standin::win32::detail::video_acquire()) {
        return nullptr;
    }
    const std::string title = standin::win32::detail::to_utf8(windowName);
    standin::win32::detail::name_program(title.c_str());
    SDL_Window* sdl = SDL_CreateWindow(title.c_str(), x, y, width, height,
                                       SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (sdl == nullptr) {
        standin::win32::detail::fail_window_creation(SDL_GetError());
        return nullptr;
    }
    // A window nothing can be drawn in would run on unseen: refused at once instead.
    if (std::string why; !standin::win32::detail::can_present(sdl, why)) {
        SDL_DestroyWindow(sdl);
        fail(ERROR_NOT_SUPPORTED, "SDL: " + why);
        return nullptr;
    }
    standin::win32::detail::set_program_icon(sdl);
    HWND window = add_window(sdl, *info, style, {x, y}, width, height);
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
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(record->sdl, &width, &height);
    *rect = {0, 0, width, height};
    return TRUE;
}

BOOL WINAPI GetWindowRect(HWND window, RECT* rect)
{
    const WindowRecord* record = standin::win32::detail::find_window(window);
    if (record == nullptr || rect == nullptr) {
        fail(record == nullptr ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    SDL_GetWindowPosition(record->sdl, &x, &y);
    SDL_GetWindowSize(record->sdl, &width, &height);
    if (SDL_GetWindowBordersSize(record->sdl, &top, &left, &bottom, &right) != 0) {
        top = left = bottom = right = 0; // no frame known (headless drivers)
    }
    *rect = {x - left, y - top, x + width + right, y + height + bottom};
    return TRUE;
}
