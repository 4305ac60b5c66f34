#include "d3d9/present.h"

#include "d3d9/d3d9.h"
#include "win32/sdl_bridge.h"

#include <SDL.h>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include <atomic>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace standin::d3d9 {
namespace {

struct PresentState {
    std::atomic<bool> immediately{false};
    std::atomic<bool> skipped{false};
    std::vector<std::uint32_t> scratch; // for window surfaces that are not XRGB8888
    std::vector<std::uint32_t> columns; // stretch's source column per destination column
    std::int64_t columns_source = 0;    // the source width they were made for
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
void fill_surface(SDL_Surface* surface, const PixelRect& source, const LazyClear& lazy)
{
    const Uint32 format = surface->format->format;
    if (format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888) {
        stretch(
            source,
            {static_cast<std::uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch},
            lazy);
        return;
    }
    std::vector<std::uint32_t>& scratch = state().scratch;
    scratch.resize(static_cast<std::size_t>(surface->w) * surface->h);
    const int pitch = surface->w * 4;
    stretch(source, {scratch.data(), surface->w, surface->h, pitch}, lazy);
    SDL_ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_XRGB8888, scratch.data(), pitch,
                      format, surface->pixels, surface->pitch);
}

// What a source pixel shows (see LazyClear), when the Clear is lazy.
std::uint32_t shown(const LazyClear& lazy, std::uint32_t pixel)
{
    return (pixel >> 24) == lazy.tag ? pixel | 0xFF000000u : lazy.colour;
}

#if defined(__x86_64__) && defined(__GNUC__)
// The resolving loop of copy_shown with AVX2, eight pixels at a time; returns how many
// it did.
__attribute__((target("avx2"))) std::size_t
copy_shown_8(std::uint32_t* to, const std::uint32_t* from, std::size_t n, const LazyClear& lazy)
{
    const __m256i top = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i tag = _mm256_set1_epi32(static_cast<int>(lazy.tag << 24));
    const __m256i colour = _mm256_set1_epi32(static_cast<int>(lazy.colour));
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i pixel = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        const __m256i own = _mm256_cmpeq_epi32(_mm256_and_si256(pixel, top), tag);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i),
                            _mm256_blendv_epi8(colour, _mm256_or_si256(pixel, top), own));
    }
    return i;
}
#endif

// n pixels as they show: a copy, or when the Clear is lazy the same pass resolving them,
// several at a time on x86. Either way what it costs is the memory it moves.
void copy_shown(std::uint32_t* to, const std::uint32_t* from, std::size_t n, const LazyClear& lazy)
{
    if (!lazy.on) {
        std::memcpy(to, from, n * 4);
        return;
    }
    std::size_t i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool avx2 = __builtin_cpu_supports("avx2") != 0;
    if (avx2) {
        i = copy_shown_8(to, from, n, lazy);
    }
    const __m128i top = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i tag = _mm_set1_epi32(static_cast<int>(lazy.tag << 24));
    const __m128i colour = _mm_set1_epi32(static_cast<int>(lazy.colour));
    for (; i + 4 <= n; i += 4) {
        const __m128i pixel = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i own = _mm_cmpeq_epi32(_mm_and_si128(pixel, top), tag);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_or_si128(_mm_and_si128(own, _mm_or_si128(pixel, top)),
                                      _mm_andnot_si128(own, colour)));
    }
#endif
    for (; i < n; ++i) {
        to[i] = shown(lazy, from[i]);
    }
}

// One row: a copy when the widths match, else through the column table, or (when the
// table could not be had) stepping the source column exactly without dividing per pixel.
void stretch_row(const std::uint32_t* from, std::int64_t sw, std::uint32_t* to, std::int64_t dw,
                 const std::uint32_t* columns, const LazyClear& lazy)
{
    if (sw == dw) {
        copy_shown(to, from, static_cast<std::size_t>(dw), lazy);
        return;
    }
    const auto show = [&lazy](std::uint32_t pixel) { return lazy.on ? shown(lazy, pixel) : pixel; };
    if (columns != nullptr) {
        for (std::int64_t x = 0; x < dw; ++x) {
            to[x] = show(from[columns[x]]);
        }
        return;
    }
    // sx = quotient of (2x + 1)·sw by 2·dw; the numerator grows by 2·sw per pixel.
    const std::int64_t divisor = 2 * dw;
    const std::int64_t step = sw / dw;
    const std::int64_t step_rest = (2 * sw) % divisor;
    std::int64_t sx = sw / divisor;
    std::int64_t rest = sw % divisor;
    for (std::int64_t x = 0; x < dw; ++x) {
        to[x] = show(from[sx]);
        sx += step;
        rest += step_rest;
        if (rest >= divisor) {
            rest -= divisor;
            ++sx;
        }
    }
}

} // namespace

void resolve_lazy_clear(std::uint32_t* pixels, std::size_t n, const LazyClear& lazy)
{
    if (lazy.on) {
        copy_shown(pixels, pixels, n, lazy); // element by element, so in place is fine
    }
}

bool present_immediately()
{
    return state().immediately.load();
}

void set_present_immediately(bool on)
{
    state().immediately.store(on);
}

bool present_skipped()
{
    return state().skipped.load();
}

void set_present_skipped(bool on)
{
    state().skipped.store(on);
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

HRESULT present_back_buffer(HWND window, const PixelRect& source, const LazyClear& lazy,
                            PresentPacer* pacer)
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
    fill_surface(surface, source, lazy);
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    SDL_UpdateWindowSurface(sdl);
    return D3D_OK;
}

// Nearest sampling with pixel centres: destination x takes source
// floor((x + 1/2)·sw/dw) = floor((2x + 1)·sw / (2·dw)). The columns are worked out once
// per pair of widths and kept (so Present allocates only when the sizes change); a
// destination row that takes the same source row as the one above is a copy of it.
namespace {

const std::uint32_t* source_columns(std::int64_t sw, std::int64_t dw)
{
    PresentState& s = state();
    if (s.columns.size() != static_cast<std::size_t>(dw) || s.columns_source != sw) {
        try {
            s.columns.resize(static_cast<std::size_t>(dw));
        } catch (const std::bad_alloc&) {
            s.columns.clear();
            s.columns_source = 0;
            return nullptr;
        }
        for (std::int64_t x = 0; x < dw; ++x) {
            s.columns[static_cast<std::size_t>(x)] =
                static_cast<std::uint32_t>((2 * x + 1) * sw / (2 * dw));
        }
        s.columns_source = sw;
    }
    return s.columns.data();
}

} // namespace

void stretch(const PixelRect& source, const PixelRect& destination, const LazyClear& lazy)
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
    const auto bytes = static_cast<std::size_t>(dw) * 4;
    if (sw == dw && sh == dh && source.pitch == sw * 4 && destination.pitch == dw * 4) {
        // One copy of the whole image: row by row, memcpy can take a path that is ten
        // times slower when source and destination share their offset within a page.
        copy_shown(destination.pixels, source.pixels, static_cast<std::size_t>(dw * dh), lazy);
        return;
    }
    const std::uint32_t* columns = sw == dw ? nullptr : source_columns(sw, dw);
    std::int64_t previous = -1;
    for (std::int64_t y = 0; y < dh; ++y) {
        const std::int64_t sy = (2 * y + 1) * sh / (2 * dh);
        std::uint32_t* to = row(destination, y);
        if (sy == previous) {
            std::memcpy(to, row(destination, y - 1), bytes);
        } else {
            stretch_row(row(source, sy), sw, to, dw, columns, lazy);
        }
        previous = sy;
    }
}

} // namespace standin::d3d9
