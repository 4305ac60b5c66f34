// The client area that Present draws into (client_area.h), on SDL: the window surface, sent
// to the screen with SDL_UpdateWindowSurfaceRects. A window's picture is forgotten when SDL
// reports an event after which the window system may have lost it, and when SDL hands out
// another surface. Events are taken from the display three times per present, cheaply: before the
// pixels are handed out, for what came while the device waited for the refresh; right
// before they are sent, after a round trip on X11, for what came while they were drawn
// (the whole picture is sent then); and after they are sent, for what came while they
// went. On X11 the update ends in a round trip to the server, so any loss the server
// caused before it drew them is known then, and the whole surface follows at once.
#include "win32/client_area.h"
#include "win32/sdl/layer.h"

#include <vector>

namespace {

using standin::win32::detail::WindowRecord;

struct ClientAreaState {
    ClientAreaState() { rects.reserve(256); } // as many as a present sends, at most

    bool watching = false;
    // The pixels handed out for a window surface that is not 32-bit XRGB or ARGB, or must be
    // locked: converted into the surface when they are shown.
    std::vector<std::uint32_t> scratch;
    std::vector<SDL_Rect> rects; // the rectangles as SDL takes them
};

ClientAreaState client_area;

// Called by SDL for every event it queues, as it queues it.
int forget_lost_pictures(void* /*context*/, SDL_Event* event)
{
    if (event->type != SDL_WINDOWEVENT) {
        return 1;
    }
    switch (event->window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: {
        HWND window = standin::win32::detail::window_from_sdl_id(event->window.windowID);
        if (WindowRecord* record = standin::win32::detail::find_window(window)) {
            record->picture = 0;
        }
        break;
    }
    default:
        break;
    }
    return 1;
}

// Takes the display's news, so that the watch above sees it now.
void take_news(SDL_Window* sdl, bool read)
{
    if (!client_area.watching) {
        client_area.watching = true; // SDL keeps it while video runs, until the process exits
        SDL_AddEventWatch(forget_lost_pictures, nullptr);
    }
    if (standin::win32::detail::events_waiting(sdl, read)) {
        SDL_PumpEvents();
    }
}

bool direct(const SDL_Surface* surface)
{
    const Uint32 format = surface->format->format;
    return !SDL_MUSTLOCK(surface) &&
           (format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888);
}

standin::win32::detail::SurfaceKey key_of(const SDL_Surface* surface)
{
    return {surface,    surface->pixels, surface->w,
            surface->h, surface->pitch,  surface->format->format};
}

// The scratch pixels of the rectangles, converted into a surface of another format.
bool convert_into(SDL_Surface* surface, const standin::win32::ClientRect* rects, int count)
{
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return false;
    }
    const int bytes = surface->format->BytesPerPixel;
    for (int i = 0; i < count; ++i) {
        const standin::win32::ClientRect& r = rects[i];
        SDL_ConvertPixels(r.right - r.left, r.bottom - r.top, SDL_PIXELFORMAT_XRGB8888,
                          client_area.scratch.data() +
                              static_cast<std::ptrdiff_t>(r.top) * surface->w + r.left,
                          surface->w * 4, surface->format->format,
                          static_cast<unsigned char*>(surface->pixels) +
                              static_cast<std::ptrdiff_t>(r.top) * surface->pitch +
                              static_cast<std::ptrdiff_t>(r.left) * bytes,
                          surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    return true;
}

SDL_Rect whole(const SDL_Surface* surface)
{
    return {0, 0, surface->w, surface->h};
}

// Whether the window's surface is still the one its picture was drawn into.
bool same_surface(const WindowRecord& record)
{
    const SDL_Surface* surface = SDL_GetWindowSurface(record.frame->sdl);
    return surface != nullptr && key_of(surface) == record.frame->surface_key;
}

// Sends the rectangles of the window's surface; the window then shows `picture`. False when
// the surface went with a resize meanwhile: nothing was shown.
bool send(WindowRecord& record, const std::vector<SDL_Rect>& rects, std::uint64_t picture)
{
    if (!rects.empty() && SDL_UpdateWindowSurfaceRects(record.frame->sdl, rects.data(),
                                                       static_cast<int>(rects.size())) != 0) {
        record.picture = 0;
        return false;
    }
    record.picture = picture;
    return true;
}

} // namespace

namespace standin::win32 {

Client client_pixels(HWND window, ClientPixels& out)
{
    WindowRecord* record = detail::find_window(window);
    if (record == nullptr) {
        return Client::gone;
    }
    SDL_Window* sdl = record->frame->sdl;
    take_news(sdl, true);
    record = detail::find_window(window); // the watch may not remove it, but look again
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(sdl, &width, &height);
    if ((SDL_GetWindowFlags(sdl) & SDL_WINDOW_MINIMIZED) != 0 || width <= 0 || height <= 0) {
        return Client::empty;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(sdl);
    if (surface == nullptr) {
        return Client::gone;
    }
    if (!(key_of(surface) == record->frame->surface_key)) {
        record->frame->surface_key = key_of(surface);
        record->picture = 0;
    }
    if (direct(surface)) {
        out = {static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch,
               record->picture};
        return Client::ready;
    }
    client_area.scratch.resize(static_cast<std::size_t>(surface->w) * surface->h);
    out = {client_area.scratch.data(), surface->w, surface->h, surface->w * 4, record->picture};
    return Client::ready;
}

Shown show_client_rects(HWND window, const ClientRect* rects, int count, std::uint64_t picture)
{
    WindowRecord* record = detail::find_window(window);
    SDL_Surface* surface = record != nullptr ? SDL_GetWindowSurface(record->frame->sdl) : nullptr;
    if (surface == nullptr || !(key_of(surface) == record->frame->surface_key)) {
        return Shown::failed; // not the surface client_pixels handed out
    }
    if (!direct(surface) && !convert_into(surface, rects, count)) {
        return Shown::failed;
    }
    // The window may have lost what it showed while the pixels were drawn (another window
    // over it gone, say): a round trip learns of every such loss the server made so far,
    // and then the whole surface, which holds the whole picture, is sent rather than what
    // changed.
    const bool was_shown = record->picture != 0;
    detail::round_trip(record->frame->sdl);
    take_news(record->frame->sdl, false);
    record = detail::find_window(window);
    if (record == nullptr) {
        return Shown::failed;
    }
    std::vector<SDL_Rect>& sdl_rects = client_area.rects;
    if (was_shown && record->picture == 0) {
        sdl_rects.assign(1, whole(surface));
    } else {
        sdl_rects.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            const ClientRect& r = rects[i];
            sdl_rects[static_cast<std::size_t>(i)] = {r.left, r.top, r.right - r.left,
                                                      r.bottom - r.top};
        }
    }
    if (!send(*record, sdl_rects, picture)) {
        return Shown::lost;
    }
    // A loss the server made after the round trip, before it took the pixels, is learnt of
    // now (the update ends in a round trip on X11). The whole surface follows at once,
    // while the surface is the one drawn into; another surface is told, to be drawn whole.
    take_news(record->frame->sdl, false);
    record = detail::find_window(window);
    if (record != nullptr && record->picture != picture && same_surface(*record)) {
        sdl_rects.assign(1, whole(surface));
        if (!send(*record, sdl_rects, picture)) {
            return Shown::lost;
        }
        take_news(record->frame->sdl, false);
        record = detail::find_window(window);
    }
    return record != nullptr && record->picture == picture ? Shown::kept : Shown::lost;
}

bool wait_for_display_refresh(HWND /*window*/)
{
    return false; // SDL's window surfaces are not synchronised with the display
}

double display_refresh_rate(HWND window)
{
    const WindowRecord* record = detail::find_window(window);
    if (record == nullptr) {
        return 60.0;
    }
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(record->frame->sdl, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    const int display = SDL_GetWindowDisplayIndex(record->frame->sdl);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return 60.0;
}

} // namespace standin::win32
