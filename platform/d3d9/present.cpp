#include "d3d9/present.h"

#include "d3d9/d3d9.h"
#include "win32/sdl_bridge.h"

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace standin::d3d9 {
namespace {

struct PresentState {
    std::atomic<bool> immediately{false};
    std::vector<std::uint32_t> scratch; // for window surfaces that are not XRGB8888
    PresentObserver observer = nullptr;
    void* observer_context = nullptr;
};

PresentState& state()
{
    static PresentState present;
    return present;
}

// The window's display refresh in Hz; 60 when SDL does not know it.
double refresh_rate(SDL_Window* window)
{
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        return mode.refresh_rate;
    }
    return 60.0;
}

// Stretches into the window surface, converting when it is not 32-bit XRGB or ARGB.
void fill_surface(SDL_Surface* surface, const PixelRect& source)
{
    const Uint32 format = surface->format->format;
    if (format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888) {
        stretch(source, {static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h,
                         surface->pitch});
        return;
    }
    std::vector<std::uint32_t>& scratch = state().scratch;
    scratch.resize(static_cast<std::size_t>(surface->w) * surface->h);
    const int pitch = surface->w * 4;
    stretch(source, {scratch.data(), surface->w, surface->h, pitch});
    SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_XRGB8888, scratch.data(), pitch,
                      format, surface->pixels, surface->pitch);
}

} // namespace

bool present_immediately()
{
    return state().immediately.load();
}

void set_present_immediately(bool on)
{
    state().immediately.store(on);
}

void set_present_observer(PresentObserver observer, void* context)
{
    state().observer = observer;
    state().observer_context = context;
}

void notify_present()
{
    if (state().observer != nullptr) {
        state().observer(state().observer_context);
    }
}

void PresentPacer::wait(double refresh_hz)
{
    using clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<clock::duration>(
        std::chrono::duration<double>(1.0 / refresh_hz));
    const clock::time_point now = clock::now();
    if (!started_) {
        started_ = true;
        next_ = now + period;
        return;
    }
    if (now < next_) {
        std::this_thread::sleep_until(next_);
        next_ += period;
    } else if (now - next_ > period) {
        next_ = now + period; // fell behind by more than a refresh: start again from now
    } else {
        next_ += period;
    }
}

HRESULT present_back_buffer(HWND window, const PixelRect& source, PresentPacer* pacer)
{
    SDL_Window* sdl = standin::win32::sdl_window(window);
    if (sdl == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    if (pacer != nullptr) {
        pacer->wait(refresh_rate(sdl));
    }
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(sdl, &width, &height);
    if ((SDL_GetWindowFlags(sdl) & SDL_WINDOW_MINIMIZED) != 0 || width <= 0 || height <= 0) {
        return D3D_OK; // nothing to show a minimised window in
    }
    SDL_Surface* surface = SDL_GetWindowSurface(sdl);
    if (surface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return D3DERR_INVALIDCALL;
    }
    fill_surface(surface, source);
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    SDL_UpdateWindowSurface(sdl);
    return D3D_OK;
}

// Nearest sampling with pixel centres: destination x takes source
// floor((x + 1/2)·sw/dw) = floor((2x + 1)·sw / (2·dw)), stepped exactly without dividing
// per pixel. Rows the same way.
void stretch(const PixelRect& source, const PixelRect& destination)
{
    if (source.pixels == nullptr || destination.pixels == nullptr || source.width <= 0 ||
        source.height <= 0 || destination.width <= 0 || destination.height <= 0) {
        return;
    }
    const auto row = [](const PixelRect& r, std::int64_t y) {
        return reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(r.pixels) +
                                                y * r.pitch);
    };
    const std::int64_t sw = source.width;
    const std::int64_t dw = destination.width;
    const std::int64_t sh = source.height;
    const std::int64_t dh = destination.height;
    for (std::int64_t y = 0; y < dh; ++y) {
        const std::uint32_t* from = row(source, (2 * y + 1) * sh / (2 * dh));
        std::uint32_t* to = row(destination, y);
        if (sw == dw) {
            std::memcpy(to, from, static_cast<std::size_t>(dw) * 4);
            continue;
        }
        // sx = quotient of (2x + 1)·sw by 2·dw; the numerator grows by 2·sw per pixel.
        const std::int64_t divisor = 2 * dw;
        const std::int64_t step = sw / dw;
        const std::int64_t step_rest = (2 * sw) % divisor;
        std::int64_t sx = sw / divisor;
        std::int64_t rest = sw % divisor;
        for (std::int64_t x = 0; x < dw; ++x) {
            to[x] = from[sx];
            sx += step;
            rest += step_rest;
            if (rest >= divisor) {
                rest -= divisor;
                ++sx;
            }
        }
    }
}

} // namespace standin::d3d9
