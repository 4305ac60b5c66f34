// SDL's events become the messages the platform would post: key presses, size changes,
// minimise and restore, and close requests. Each goes to the window it belongs to;
// an event for no known window, or a key with no virtual-key code, is dropped.
#include "win32/sdl/layer.h"

namespace {

using standin::win32::detail::post;
using standin::win32::detail::post_size;
using standin::win32::detail::WindowRecord;

struct EventState {
    // SDL follows the close of its last window with SDL_QUIT at once, in the same pump;
    // both are one request, so the SDL_QUIT right after a close gives no second WM_CLOSE.
    bool after_close = false;
};

EventState events;

// A key message, as the shared key map makes it (system keys with Alt held, and F10).
void translate_key(const SDL_KeyboardEvent& event)
{
    HWND window = standin::win32::detail::window_from_sdl_id(event.windowID);
    const auto key = standin::win32::detail::key_from_scancode(event.keysym.scancode,
                                                               (event.keysym.mod & KMOD_NUM) != 0);
    if (window == nullptr || !key) {
        return;
    }
    standin::win32::detail::post_key(window, *key, event.type == SDL_KEYUP, event.repeat != 0,
                                     (event.keysym.mod & KMOD_ALT) != 0,
                                     (event.keysym.mod & KMOD_CTRL) != 0);
}

// The kind of WM_SIZE for a window that is not minimised.
WPARAM unminimized_kind(const WindowRecord& record)
{
    return standin::win32::detail::is_maximized(record.frame->sdl) ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

void post_close(HWND window)
{
    if (!standin::win32::detail::is_queued(window, WM_CLOSE)) {
        post(window, WM_CLOSE, 0, 0);
    }
}

void translate_window_event(const SDL_WindowEvent& event)
{
    HWND window = standin::win32::detail::window_from_sdl_id(event.windowID);
    if (window == nullptr) {
        return;
    }
    const WindowRecord& record = *standin::win32::detail::find_window(window);
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        post_size(window, unminimized_kind(record),
                  MAKELPARAM(static_cast<WORD>(event.data1), static_cast<WORD>(event.data2)));
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        post_size(window, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_RESTORED: // out of minimised or maximised: back to what it was
        post_size(window, unminimized_kind(record), standin::win32::detail::client_size(record));
        break;
    case SDL_WINDOWEVENT_CLOSE:
        post_close(window);
        break;
    default:
        break;
    }
}

// SIGINT, SIGTERM or a close SDL did not tie to a window: every window is asked to close.
void translate_quit()
{
    for (HWND window : standin::win32::detail::live_windows()) {
        post_close(window);
    }
}

void translate(const SDL_Event& event)
{
    const bool was_after_close = events.after_close;
    events.after_close = false;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        translate_key(event.key);
        break;
    case SDL_WINDOWEVENT:
        translate_window_event(event.window);
        events.after_close = event.window.event == SDL_WINDOWEVENT_CLOSE;
        break;
    case SDL_QUIT:
        standin::win32::detail::check_wayland_connection(); // a lost display is no close
        if (!was_after_close) {
            translate_quit();
        }
        break;
    default:
        events.after_close = was_after_close; // events the layer ignores change nothing
        break;
    }
}

} // namespace

namespace standin::win32::detail {

void drain_events()
{
    if (!video_running()) {
        return;
    }
    follow_pending_maps();
    events.after_close = false;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        translate(event);
    }
    // A signal closes every window, as SDL_QUIT does; one that comes before any window
    // exists waits for the first.
    if (close_signalled() && !live_windows().empty() && take_close_signal()) {
        translate_quit();
    }
}

DWORD message_time()
{
    return SDL_GetTicks();
}

} // namespace standin::win32::detail
