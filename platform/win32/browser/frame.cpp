// A window's frame in a page: the page shows one window, a frame it draws with the
// window's title and a canvas as its client area; the size CreateWindowExW is given is that
// client area's, as where the window system cannot tell the program how large its frame is
// (Wayland). ShowWindow's states are the frame's: normal, minimised (only its title bar
// shows) and maximised (it fills the page's viewport).
#include "win32/browser/layer.h"

namespace {

using standin::win32::detail::fail;
using standin::win32::detail::WindowRecord;

bool page_taken = false; // a window's frame is on the page

// Whether the page can take another window, else why not (recorded).
bool page_free()
{
    if (!standin::win32::detail::page_present()) {
        fail(ERROR_DEVICE_NOT_AVAILABLE, "no page to show the window in");
        return false;
    }
    if (page_taken) {
        fail(ERROR_NOT_SUPPORTED, "the page shows one window at a time");
        return false;
    }
    return true;
}

// The frame state a command leaves: 0 normal, 1 minimised, 2 maximised; -1 to keep it.
int state_after(const standin::win32::backend::Frame& frame, int command)
{
    switch (command) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        return 1;
    case SW_SHOWMAXIMIZED:
        return 2;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
        return frame.minimized || frame.maximized ? 0 : -1;
    default:
        return -1;
    }
}

} // namespace

namespace standin::win32::backend {

void FrameDeleter::operator()(Frame* frame) const
{
    delete frame;
    page_taken = false;
    detail::page_close();
}

FramePtr make_frame(const std::string& title, POINT /*origin*/, int width, int height)
{
    if (!page_free()) {
        return nullptr;
    }
    // A window nothing can be drawn in would run on unseen: refused at once instead.
    if (std::string why; !detail::page_open(title, width, height, why)) {
        fail(ERROR_NOT_SUPPORTED, "the page: " + why);
        return nullptr;
    }
    page_taken = true;
    return FramePtr(new Frame);
}

Extent client_extent(const Frame& /*frame*/)
{
    const detail::PageSize size = detail::page_client_size();
    return {size.width, size.height};
}

RECT outer_rect(const Frame& /*frame*/)
{
    return detail::page_frame_rect();
}

void show_frame(WindowRecord& /*record*/)
{
    detail::page_show(true);
}

void hide_frame(WindowRecord& /*record*/)
{
    detail::page_show(false);
}

// A new state sizes the canvas anew, which clears it: the picture is forgotten.
std::optional<WPARAM> apply_state(WindowRecord& record, int command)
{
    const int state = state_after(*record.frame, command);
    if (state < 0) {
        return std::nullopt;
    }
    detail::page_set_state(state);
    record.frame->minimized = state == 1;
    record.frame->maximized = state == 2;
    record.picture = 0;
    return current_kind(record);
}

WPARAM current_kind(const WindowRecord& record)
{
    return record.frame->minimized   ? SIZE_MINIMIZED
           : record.frame->maximized ? SIZE_MAXIMIZED
                                     : SIZE_RESTORED;
}

} // namespace standin::win32::backend

namespace standin::win32::detail {

HWND page_window()
{
    const std::vector<HWND> windows = live_windows();
    return windows.empty() ? nullptr : windows.front();
}

} // namespace standin::win32::detail
