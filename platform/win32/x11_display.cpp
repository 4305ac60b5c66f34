// What the layer asks of the X11 display beside SDL: whether a window manager frames the
// windows (without one, a first show need not wait for frame extents that never come),
// and what happens when the display goes away or refuses a request.
#include "win32/layer.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>
#endif

namespace standin::win32::detail {

#if defined(SDL_VIDEO_DRIVER_X11)
// A window manager that follows the freedesktop hints names its check window on the root.
static bool x11_window_manager_running(Display* display)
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
#endif

#if defined(SDL_VIDEO_DRIVER_X11)
// Xlib's default ends the process with exit(), whose exit handlers would shut SDL down
// over the dead connection and never return. Say so once and leave at once instead.
static int display_lost(Display*)
{
    static const char message[] = "the connection to the X display was lost\n";
    const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
    static_cast<void>(written);
    _exit(1);
}

// A request the server refused (another client destroyed the window, say) ends the
// process as Xlib's default does, but in one line and without the exit handlers that
// would go on using the window and abort. SDL sets its own handler around the requests
// that may fail harmlessly, so only the unexpected come here.
static int request_refused(Display* display, XErrorEvent* event)
{
    char text[160] = {};
    XGetErrorText(display, event->error_code, text, sizeof text - 1);
    char message[256] = {};
    const int length =
        SDL_snprintf(message, sizeof message, "the X display refused a request (%s, request %d)\n",
                     text, static_cast<int>(event->request_code));
    const ssize_t written =
        write(STDERR_FILENO, message, static_cast<size_t>(SDL_min(length, 255)));
    static_cast<void>(written);
    _exit(1);
}
#endif

void watch_display_connection()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver != nullptr && SDL_strcmp(driver, "x11") == 0) {
        XSetIOErrorHandler(display_lost);
        XSetErrorHandler(request_refused);
    }
#endif
}

// Other window systems are taken to frame their windows.
bool window_manager_running(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) {
        return false; // the headless drivers: nothing frames their windows
    }
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) {
        return x11_window_manager_running(info.info.x11.display);
    }
#endif
    return true;
}

} // namespace standin::win32::detail
