// What the layer asks of the X11 display beside SDL: whether a window manager frames the
// windows (without one, a first show need not wait for frame extents that never come),
// mapping and unmapping with a bound, whether the connection has events SDL has not taken
// yet, and what happens when the display goes away or refuses a request. On another of
// SDL's drivers (Wayland, the headless ones), or an SDL built without X11, each of these
// leaves the work to SDL.
#include "win32/sdl/layer.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

namespace {

using namespace standin::win32::detail;

// A window manager that follows the freedesktop hints names its check window on the root.
bool x11_window_manager_running(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return false;
    }
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &items, &left, &data);
    const bool named = status == Success && type == XA_WINDOW && format == 32 && items == 1;
    if (data != nullptr) {
        XFree(data);
    }
    return named;
}
// Xlib's default ends the process with exit(), whose exit handlers would shut SDL down
// over the dead connection and never return. Say so once and leave at once instead.
int display_lost(Display*)
{
    leave_display_lost("the connection to the X display was lost");
}

// Whether the X resource is the window of one of the layer's windows.
bool is_window_of_ours(XID resource)
{
    for (HWND window : live_windows()) {
        const WindowRecord* record = find_window(window);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (record != nullptr && SDL_GetWindowWMInfo(record->frame->sdl, &info) == SDL_TRUE &&
            info.subsystem == SDL_SYSWM_X11 && info.info.x11.window == resource) {
            return true;
        }
    }
    return false;
}

// A request the server refused ends the process as Xlib's default does, but in one line
// and without the exit handlers that would go on using the window and abort. SDL sets its
// own handler around the requests that may fail harmlessly, so only the unexpected come
// here: most often, another client destroyed the window.
int request_refused(Display* display, XErrorEvent* event)
{
    char text[160] = {};
    XGetErrorText(display, event->error_code, text, sizeof text - 1);
    const bool window_gone = (event->error_code == BadWindow || event->error_code == BadDrawable) &&
                             is_window_of_ours(event->resourceid);
    char message[256] = {};
    SDL_snprintf(message, sizeof message, "%s (%s, request %d)",
                 window_gone ? "the window was destroyed by another client"
                             : "the X display refused a request",
                 text, static_cast<int>(event->request_code));
    leave_display_lost(message);
}

struct X11Window {
    Display* display = nullptr;
    Window window = 0;
};

// How long a show waits for the server to map the window, and after how long it asks the
// window manager again: one that is still starting can drop the first request.
constexpr Uint64 map_wait_ms = 1000;
constexpr Uint64 map_ask_again_ms = 250;
// How long a hide waits for the unmap, which no window manager can hold back.
constexpr Uint64 unmap_wait_ms = 1000;

bool x11_window(SDL_Window* window, X11Window& out)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    out = {info.info.x11.display, info.info.x11.window};
    return true;
}

bool x11_mapped(const X11Window& x)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(x.display, x.window, &attributes) != 0 &&
           attributes.map_state != IsUnmapped;
}

Bool is_map_notify(Display*, XEvent* event, XPointer window)
{
    return event->type == MapNotify && event->xmap.window == *reinterpret_cast<Window*>(window)
               ? True
               : False;
}

Bool is_unmap_notify(Display*, XEvent* event, XPointer window)
{
    return event->type == UnmapNotify && event->xunmap.window == *reinterpret_cast<Window*>(window)
               ? True
               : False;
}

// Takes the window's notice off the queue, as SDL's own wait would, polling until it
// comes, `bound_ms` pass or a signal asks the program to close. Every `again_ms` (when
// not zero) the map is asked for once more.
bool await_notice(X11Window x, Bool (*notice)(Display*, XEvent*, XPointer), Uint64 bound_ms,
                  Uint64 again_ms)
{
    const Uint64 start = SDL_GetTicks64();
    Uint64 next_ask = start + again_ms;
    XEvent event;
    while (XCheckIfEvent(x.display, &event, notice, reinterpret_cast<XPointer>(&x.window)) ==
           False) {
        const Uint64 now = SDL_GetTicks64();
        if (now - start >= bound_ms || standin::win32::detail::close_signalled()) {
            return false;
        }
        if (again_ms != 0 && now >= next_ask) {
            XMapRaised(x.display, x.window);
            XFlush(x.display);
            next_ask = now + again_ms;
        }
        SDL_Delay(5);
    }
    return true;
}

} // namespace

namespace standin::win32::detail {

void watch_display_connection()
{
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver != nullptr && SDL_strcmp(driver, "x11") == 0) {
        XSetIOErrorHandler(display_lost);
        XSetErrorHandler(request_refused);
    }
}

// Other window systems are taken to frame their windows.
bool window_manager_running(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) {
        return false; // the headless drivers: nothing frames their windows
    }
    return info.subsystem != SDL_SYSWM_X11 || x11_window_manager_running(info.info.x11.display);
}

MapResult map_window(SDL_Window* window)
{
    X11Window x;
    if (!x11_window(window, x)) {
        return MapResult::not_x11;
    }
    if (x11_mapped(x)) {
        return MapResult::mapped;
    }
    XMapRaised(x.display, x.window);
    XFlush(x.display);
    return await_notice(x, is_map_notify, map_wait_ms, map_ask_again_ms) ? MapResult::mapped
                                                                         : MapResult::pending;
}

void ask_map_again(SDL_Window* window)
{
    X11Window x;
    if (x11_window(window, x)) {
        XMapRaised(x.display, x.window);
        XFlush(x.display);
    }
}

bool is_mapped(SDL_Window* window)
{
    X11Window x;
    return !x11_window(window, x) || x11_mapped(x);
}

bool is_maximized(SDL_Window* window)
{
    X11Window x;
    if (!x11_window(window, x)) {
        return (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0;
    }
    const Atom state = XInternAtom(x.display, "_NET_WM_STATE", True);
    if (state == None) {
        return false; // no window manager ever said anything of the kind
    }
    const Atom vertical = XInternAtom(x.display, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    const Atom horizontal = XInternAtom(x.display, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(x.display, x.window, state, 0, 64, False, XA_ATOM, &type,
                                          &format, &items, &left, &data);
    bool has_vertical = false;
    bool has_horizontal = false;
    if (status == Success && type == XA_ATOM && format == 32) {
        // Format 32 comes as longs, whatever the width of a long.
        const long* atoms = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < items; ++i) {
            has_vertical = has_vertical || static_cast<Atom>(atoms[i]) == vertical;
            has_horizontal = has_horizontal || static_cast<Atom>(atoms[i]) == horizontal;
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return has_vertical && has_horizontal;
}

bool unmap_window(SDL_Window* window)
{
    X11Window x;
    if (!x11_window(window, x)) {
        return true;
    }
    const bool was_mapped = x11_mapped(x);
    // Withdrawn even when unmapped: a map request still held by the window manager is
    // then called off.
    XWithdrawWindow(x.display, x.window, DefaultScreen(x.display));
    XFlush(x.display);
    return !was_mapped || await_notice(x, is_unmap_notify, unmap_wait_ms, 0);
}

bool events_waiting(SDL_Window* window, bool read)
{
    X11Window x;
    if (!x11_window(window, x)) {
        return true;
    }
    if (XEventsQueued(x.display, QueuedAlready) > 0) {
        return true;
    }
    pollfd connection{ConnectionNumber(x.display), POLLIN, 0};
    return read && poll(&connection, 1, 0) > 0;
}

void round_trip(SDL_Window* window)
{
    X11Window x;
    if (x11_window(window, x)) {
        XSync(x.display, False);
    }
}

} // namespace standin::win32::detail

#else

namespace standin::win32::detail {

void watch_display_connection() {}

bool window_manager_running(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE;
}

MapResult map_window(SDL_Window* /*window*/)
{
    return MapResult::not_x11;
}

void ask_map_again(SDL_Window* /*window*/) {}

bool is_mapped(SDL_Window* /*window*/)
{
    return true;
}

bool is_maximized(SDL_Window* window)
{
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED) != 0;
}

bool unmap_window(SDL_Window* /*window*/)
{
    return true;
}

bool events_waiting(SDL_Window* /*window*/, bool /*read*/)
{
    return true;
}

void round_trip(SDL_Window* /*window*/) {}

} // namespace standin::win32::detail

#endif
