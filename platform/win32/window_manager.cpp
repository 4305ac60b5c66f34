// Whether a window manager frames the windows on this display: without one, a first
// show need not wait for frame extents that never come. On X11 a window manager that
// follows the freedesktop window-manager hints names its check window on the root
// window; other window systems are assumed to frame their windows.
#include "win32/layer.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace standin::win32::detail {

#if defined(SDL_VIDEO_DRIVER_X11)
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
