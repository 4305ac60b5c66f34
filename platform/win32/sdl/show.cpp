// ShowWindow's part on SDL: the frame shown and hidden, minimise, maximise and restore. The size a
// window is created with is its outer size; once the window manager has framed the
// window (on its first show) the client area shrinks so that client plus frame is that
// size and the frame's top-left corner is where the window was asked to be.
// A show waits a bounded time for the window manager to map the window; when it has not
// by then, ShowWindow returns all the same and the show is finished (SDL told, the frame
// fitted) whenever the map comes, the window manager being asked again now and then.
#include "win32/sdl/layer.h"

#include <algorithm>

namespace {

using standin::win32::detail::fail;
using standin::win32::detail::MapResult;
using standin::win32::detail::WindowRecord;

struct ShowState {
    SDL_Cursor* arrow = nullptr; // freed by SDL_Quit with every other cursor
    bool maps_pending = false;   // some window may be shown and not yet mapped
};

ShowState shown;

// How long the first show waits for the window manager to say how wide its frame is.
constexpr Uint64 frame_wait_ms = 300;
// How long a maximise, or a restore out of maximised, waits for the window manager to
// give the window its new size, so that WM_SIZE tells that size.
constexpr Uint64 resize_wait_ms = 300;
// While a map is pending: how often the queue looks whether it came, and how often it
// asks the window manager again.
constexpr Uint64 pending_check_ms = 100;
constexpr Uint64 pending_ask_ms = 1000;

struct Borders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// Zero when the window manager gives no frame in time, or the driver cannot say.
Borders wait_for_borders(SDL_Window* sdl)
{
    const Uint64 deadline = SDL_GetTicks64() + frame_wait_ms;
    Borders b;
    while (true) {
        SDL_PumpEvents(); // the frame extents arrive as a window property change
        if (SDL_GetWindowBordersSize(sdl, &b.top, &b.left, &b.bottom, &b.right) != 0) {
            return {};
        }
        if (b.top != 0 || b.left != 0 || b.bottom != 0 || b.right != 0 ||
            SDL_GetTicks64() >= deadline || standin::win32::detail::close_signalled()) {
            return b;
        }
        SDL_Delay(10);
    }
}

void fit_frame(WindowRecord& record)
{
    if (record.frame->frame_fitted) {
        return;
    }
    record.frame->frame_fitted = true;
    if (!standin::win32::detail::window_manager_running(record.frame->sdl)) {
        return; // nothing will frame it: the client is the whole size
    }
    const Borders b = wait_for_borders(record.frame->sdl);
    if (b.top == 0 && b.left == 0 && b.bottom == 0 && b.right == 0) {
        return;
    }
    const int width = std::max(1, record.frame->outer_width - b.left - b.right);
    const int height = std::max(1, record.frame->outer_height - b.top - b.bottom);
    SDL_SetWindowSize(record.frame->sdl, width, height);
    SDL_SetWindowPosition(record.frame->sdl, record.frame->outer_origin.x + b.left,
                          record.frame->outer_origin.y + b.top);
}

// A window whose class has the system arrow shows SDL's arrow (where the driver has one).
void show_cursor(const WindowRecord& record)
{
    if (!standin::win32::detail::is_arrow_cursor(record.window_class.cursor)) {
        return;
    }
    if (shown.arrow == nullptr) {
        shown.arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    }
    if (shown.arrow != nullptr) {
        SDL_SetCursor(shown.arrow);
    }
}

void set_pending(WindowRecord& record, bool pending)
{
    record.frame->map_pending = pending;
    record.frame->map_asked_at = record.frame->map_checked_at = SDL_GetTicks64();
    shown.maps_pending = shown.maps_pending || pending;
}

// The window is mapped (or the driver maps it itself): SDL learns so, and the frame is fitted.
void finish_show(WindowRecord& record)
{
    SDL_ShowWindow(record.frame->sdl);
    fit_frame(record);
}

// Changes the window's size state with `change`, then waits with a bound until the window
// manager has given it a new size (SDL learns it from the display's events; the messages
// they make come later and find that size already told). Where nothing frames the
// window, nothing would resize it: no wait.
void resize_and_wait(SDL_Window* sdl, void (*change)(SDL_Window*))
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(sdl, &width, &height);
    change(sdl);
    if (!standin::win32::detail::window_manager_running(sdl)) {
        return;
    }
    const Uint64 deadline = SDL_GetTicks64() + resize_wait_ms;
    int now_width = width;
    int now_height = height;
    while (now_width == width && now_height == height && SDL_GetTicks64() < deadline &&
           !standin::win32::detail::close_signalled()) {
        SDL_Delay(5);
        SDL_PumpEvents();
        SDL_GetWindowSize(sdl, &now_width, &now_height);
    }
}

// Restores a minimised or maximised window. A minimised one is mapped first, with a
// bound (SDL's restore would wait for the map without one); when the map is not done
// by then the window manager restores it later, and its events say so. One that was
// maximised when minimised comes back maximised, as the platform restores it: mapped
// again it is, and SDL's restore would unmaximise it.
std::optional<WPARAM> restore(const WindowRecord& record)
{
    const Uint32 flags = SDL_GetWindowFlags(record.frame->sdl);
    if ((flags & SDL_WINDOW_MINIMIZED) != 0) {
        const MapResult map = standin::win32::detail::map_window(record.frame->sdl);
        if (map == MapResult::pending) {
            return std::nullopt;
        }
        if (map == MapResult::mapped && standin::win32::detail::is_maximized(record.frame->sdl)) {
            return SIZE_MAXIMIZED;
        }
        SDL_RestoreWindow(record.frame->sdl);
        return SIZE_RESTORED;
    }
    resize_and_wait(record.frame->sdl, SDL_RestoreWindow);
    return SIZE_RESTORED;
}

} // namespace

namespace standin::win32::backend {

std::optional<WPARAM> apply_state(WindowRecord& record, int command)
{
    const Uint32 flags = SDL_GetWindowFlags(record.frame->sdl);
    switch (command) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        SDL_MinimizeWindow(record.frame->sdl);
        return SIZE_MINIMIZED;
    case SW_SHOWMAXIMIZED:
        if (standin::win32::detail::is_maximized(record.frame->sdl)) {
            SDL_MaximizeWindow(record.frame->sdl);
        } else {
            resize_and_wait(record.frame->sdl, SDL_MaximizeWindow);
        }
        return SIZE_MAXIMIZED;
    case SW_RESTORE:
        return restore(record);
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        if ((flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) != 0) {
            return restore(record);
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

WPARAM current_kind(const WindowRecord& record)
{
    const Uint32 flags = SDL_GetWindowFlags(record.frame->sdl);
    if ((flags & SDL_WINDOW_MINIMIZED) != 0) {
        return SIZE_MINIMIZED;
    }
    return standin::win32::detail::is_maximized(record.frame->sdl) ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

void hide_frame(WindowRecord& record)
{
    set_pending(record, false);
    if (standin::win32::detail::unmap_window(record.frame->sdl)) {
        SDL_HideWindow(record.frame->sdl);
    }
}

void show_frame(WindowRecord& record)
{
    if (standin::win32::detail::map_window(record.frame->sdl) == MapResult::pending) {
        set_pending(record, true);
    } else {
        finish_show(record);
    }
    show_cursor(record);
}

} // namespace standin::win32::backend

namespace standin::win32::detail {

void follow_pending_maps()
{
    if (!shown.maps_pending) {
        return; // the common case costs nothing
    }
    shown.maps_pending = false;
    const Uint64 now = SDL_GetTicks64();
    for (HWND window : live_windows()) {
        WindowRecord* record = find_window(window);
        if (!record->frame->map_pending) {
            continue;
        }
        shown.maps_pending = true;
        if (now - record->frame->map_checked_at < pending_check_ms) {
            continue;
        }
        record->frame->map_checked_at = now;
        if (is_mapped(record->frame->sdl)) {
            record->frame->map_pending = false;
            finish_show(*record);
        } else if (now - record->frame->map_asked_at >= pending_ask_ms) {
            ask_map_again(record->frame->sdl);
            record->frame->map_asked_at = now;
        }
    }
}

} // namespace standin::win32::detail
