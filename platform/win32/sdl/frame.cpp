// A window's frame on SDL: the SDL window made hidden, its program icon, its client and
// outer size, and the SDL window behind a handle; Sleep's wait.
#include "win32/sdl/bridge.h"
#include "win32/sdl/layer.h"

#include <chrono>
#include <thread>

namespace standin::win32::backend {

void FrameDeleter::operator()(Frame* frame) const
{
    SDL_DestroyWindow(frame->sdl);
    delete frame;
}

FramePtr make_frame(const std::string& title, POINT origin, int width, int height)
{
    if (!detail::video_acquire()) {
        return nullptr;
    }
    detail::name_program(title.c_str());
    SDL_Window* sdl = SDL_CreateWindow(title.c_str(), origin.x, origin.y, width, height,
                                       SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (sdl == nullptr) {
        detail::fail_window_creation(SDL_GetError());
        return nullptr;
    }
    // A window nothing can be drawn in would run on unseen: refused at once instead.
    if (std::string why; !detail::can_present(sdl, why)) {
        SDL_DestroyWindow(sdl);
        detail::fail(ERROR_NOT_SUPPORTED, "SDL: " + why);
        return nullptr;
    }
    detail::set_program_icon(sdl);
    FramePtr frame(new Frame);
    frame->sdl = sdl;
    frame->sdl_id = SDL_GetWindowID(sdl);
    frame->outer_origin = origin;
    frame->outer_width = width;
    frame->outer_height = height;
    return frame;
}

Extent client_extent(const Frame& frame)
{
    Extent extent;
    SDL_GetWindowSize(frame.sdl, &extent.width, &extent.height);
    return extent;
}

RECT outer_rect(const Frame& frame)
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    SDL_GetWindowPosition(frame.sdl, &x, &y);
    SDL_GetWindowSize(frame.sdl, &width, &height);
    if (SDL_GetWindowBordersSize(frame.sdl, &top, &left, &bottom, &right) != 0) {
        top = left = bottom = right = 0; // no frame known (headless drivers)
    }
    return {x - left, y - top, x + width + right, y + height + bottom};
}

// The process spends nothing meanwhile.
void wait(DWORD milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace standin::win32::backend

namespace standin::win32::detail {

HWND window_from_sdl_id(Uint32 id)
{
    for (HWND window : live_windows()) {
        if (find_window(window)->frame->sdl_id == id) {
            return window;
        }
    }
    return nullptr;
}

} // namespace standin::win32::detail

namespace standin::win32 {

SDL_Window* sdl_window(HWND window)
{
    const detail::WindowRecord* record = detail::find_window(window);
    return record == nullptr ? nullptr : record->frame->sdl;
}

} // namespace standin::win32
