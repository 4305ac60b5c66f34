#include "d3d9/present.h"

#include "d3d9/d3d9.h"
#include "d3d9/stretch.h"
#include "win32/sdl_bridge.h"

#include <SDL.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace standin::d3d9 {
namespace {

// What a window surface was last sent, and by whom: a device's damage is counted from its
// last picture, which may have gone to another window. The surface holds that picture until
// SDL makes a new one, or the window system loses what the window showed (it then sends
// an expose, a size change, a restore, ...): any of those, and the next present sends all.
// Windows are told apart by SDL's window ID, which SDL never hands out twice.
struct Shown {
    std::uint64_t presenter = 0;
    std::uint64_t picture = 0; // the presenter's number of the picture
    Uint32 window = 0;
    SDL_Surface* surface = nullptr;
    void* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    Uint32 format = 0;
    unsigned window_events = 0;
    bool operator==(const Shown&) const = default;
};

constexpr int kMaxBoxes = 256;      // damaged boxes per present: at least one per row of tiles
constexpr std::size_t kWindows = 8; // windows whose last picture is remembered

struct PresentState {
    std::atomic<bool> immediately{false};
    std::atomic<bool> skipped{false};
    std::atomic<bool> full{false};
    std::atomic<const PacerClock*> clock{nullptr}; // null: kRealClock
    std::vector<std::uint32_t> scratch;            // for window surfaces that are not XRGB8888
    PresentObserver observer = nullptr;
    void* observer_context = nullptr;
    bool watching = false;
    unsigned window_events = 0;          // window events that may have lost what a window showed
    std::array<Shown, kWindows> shown{}; // the oldest is forgotten first
    std::size_t oldest = 0;
    std::array<PixelBox, kMaxBoxes> boxes{};
    std::array<SDL_Rect, kMaxBoxes> rects{};
    PresentFigures figures;
};

PresentState& state()
{
    static PresentState present;
    return present;
}

// Called by SDL for every event it queues, on the thread that pumps them.
int watch_window(void* /*context*/, SDL_Event* event)
{
    if (event->type == SDL_WINDOWEVENT) {
        switch (event->window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            ++state().window_events;
            break;
        default:
            break;
        }
    }
    return 1;
}

// What the window was last sent; a blank record in place of the oldest when none is kept.
Shown& shown_in(Uint32 window)
{
    PresentState& s = state();
    for (Shown& shown : s.shown) {
        if (shown.window == window) {
            return shown;
        }
    }
    Shown& forgotten = s.shown[s.oldest];
    s.oldest = (s.oldest + 1) % kWindows;
    forgotten = Shown{};
    forgotten.window = window;
    return forgotten;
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

std::chrono::steady_clock::time_point steady_now()
{
    return std::chrono::steady_clock::now();
}

void steady_sleep_until(std::chrono::steady_clock::time_point deadline)
{
    std::this_thread::sleep_until(deadline);
}

const PacerClock kRealClock{steady_now, steady_sleep_until, display_refresh_rate};

const PacerClock& pacer_clock()
{
    const PacerClock* clock = state().clock.load();
    return clock != nullptr ? *clock : kRealClock;
}

// The damaged boxes, one per tile, or when there are more than the boxes held, one per
// row of tiles around that row's boxes. Returns how many.
int damaged_boxes(const Damage& damage, std::array<PixelBox, kMaxBoxes>& out)
{
    const auto empty = [](const PixelBox& b) { return b.left >= b.right || b.top >= b.bottom; };
    const int tiles = damage.columns * damage.rows;
    int count = 0;
    for (int tile = 0; tile < tiles && count <= kMaxBoxes; ++tile) {
        if (!empty(damage.tiles[tile])) {
            if (count < kMaxBoxes) {
                out[static_cast<std::size_t>(count)] = damage.tiles[tile];
            }
            ++count;
        }
    }
    if (count <= kMaxBoxes) {
        return count;
    }
    count = 0; // rows <= kMaxBoxes: the back buffer is at most 16384 pixels tall
    for (int row = 0; row < damage.rows; ++row) {
        PixelBox around{0, 0, 0, 0};
        for (int column = 0; column < damage.columns; ++column) {
            const PixelBox& b = damage.tiles[row * damage.columns + column];
            if (empty(b)) {
                continue;
            }
            around = empty(around) ? b
                                   : PixelBox{std::min(around.left, b.left), around.top,
                                              std::max(around.right, b.right), around.bottom};
            around.top = std::min(around.top, b.top);
            around.bottom = std::max(around.bottom, b.bottom);
        }
        if (!empty(around)) {
            out[static_cast<std::size_t>(count++)] = around;
        }
    }
    return count;
}

// Stretches each box into the window surface, converting when the surface is not 32-bit
// XRGB or ARGB; returns the destination rectangles that changed (empty ones left out).
int fill_surface(SDL_Surface* surface, const PixelRect& source, int boxes)
{
    PresentState& s = state();
    const Uint32 format = surface->format->format;
    const bool direct = format == SDL_PIXELFORMAT_XRGB8888 || format == SDL_PIXELFORMAT_ARGB8888;
    if (!direct) {
        s.scratch.resize(static_cast<std::size_t>(surface->w) * surface->h);
    }
    const PixelRect to = direct
                             ? PixelRect{static_cast<std::uint32_t*>(surface->pixels), surface->w,
                                         surface->h, surface->pitch}
                             : PixelRect{s.scratch.data(), surface->w, surface->h, surface->w * 4};
    int rects = 0;
    for (int i = 0; i < boxes; ++i) {
        const PixelBox box = s.boxes[static_cast<std::size_t>(i)];
        const PixelBox d = stretched_box(box, source.width, source.height, to.width, to.height);
        if (d.left >= d.right || d.top >= d.bottom) {
            continue;
        }
        stretch_box(source, to, box);
        if (!direct) {
            const int bytes = surface->format->BytesPerPixel;
            SDL_ConvertPixels(d.right - d.left, d.bottom - d.top, SDL_PIXELFORMAT_XRGB8888,
                              to.pixels + static_cast<std::ptrdiff_t>(d.top) * to.width + d.left,
                              to.pitch, format,
                              static_cast<unsigned char*>(surface->pixels) +
                                  static_cast<std::ptrdiff_t>(d.top) * surface->pitch +
                                  static_cast<std::ptrdiff_t>(d.left) * bytes,
                              surface->pitch);
        }
        s.rects[static_cast<std::size_t>(rects++)] = {d.left, d.top, d.right - d.left,
                                                      d.bottom - d.top};
    }
    return rects;
}

// Sends the boxes of source (all of it, or the damage) to the window surface; false when
// the surface cannot be locked.
bool send(SDL_Window* sdl, SDL_Surface* surface, const PixelRect& source, const Damage& damage,
          bool whole)
{
    PresentState& s = state();
    int boxes = 1;
    if (whole) {
        s.boxes[0] = {0, 0, source.width, source.height};
    } else {
        boxes = damaged_boxes(damage, s.boxes);
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return false;
    }
    const int rects = fill_surface(surface, source, boxes);
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    if (rects > 0) {
        SDL_UpdateWindowSurfaceRects(sdl, s.rects.data(), rects);
    }
    ++s.figures.presents;
    s.figures.rectangles += rects;
    for (int i = 0; i < rects; ++i) {
        const SDL_Rect& r = s.rects[static_cast<std::size_t>(i)];
        s.figures.pixels += static_cast<long long>(r.w) * r.h;
    }
    return true;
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

bool present_skipped()
{
    return state().skipped.load();
}

void set_present_skipped(bool on)
{
    state().skipped.store(on);
}

bool full_frames()
{
    return state().full.load();
}

void set_full_frames(bool on)
{
    state().full.store(on);
}

PresentFigures present_figures()
{
    return state().figures;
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

void set_pacer_clock(const PacerClock* clock)
{
    state().clock.store(clock);
}

double display_refresh_rate(HWND window)
{
    SDL_Window* sdl = standin::win32::sdl_window(window);
    return sdl != nullptr ? refresh_rate(sdl) : 60.0;
}

void PresentPacer::wait(double refresh_hz)
{
    using steady = std::chrono::steady_clock;
    const PacerClock& clock = pacer_clock();
    const auto period = std::chrono::duration_cast<steady::duration>(
        std::chrono::duration<double>(1.0 / refresh_hz));
    const steady::time_point now = clock.now();
    if (!started_) {
        started_ = true;
        next_ = now + period;
        return;
    }
    if (now < next_) {
        clock.sleep_until(next_);
        next_ += period;
    } else if (now - next_ > period) {
        next_ = now + period; // fell behind by more than a refresh: start again from now
    } else {
        next_ += period;
    }
}

void PresentPacer::wait_for(HWND window)
{
    if (window != window_ || until_asked_ <= 0) {
        rate_ = pacer_clock().refresh_rate(window);
        window_ = window;
        until_asked_ = static_cast<int>(rate_);
    }
    --until_asked_;
    wait(rate_);
}

HRESULT present_back_buffer(HWND window, const PixelRect& source, const Damage& damage, bool& sent)
{
    sent = false;
    SDL_Window* sdl = standin::win32::sdl_window(window);
    if (sdl == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    PresentState& s = state();
    if (!s.watching) {
        s.watching = true; // SDL keeps it while video runs, which is until the process exits
        SDL_AddEventWatch(watch_window, nullptr);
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
    Shown now{damage.presenter,        damage.picture, SDL_GetWindowID(sdl), surface,
              surface->pixels,         surface->w,     surface->h,           surface->pitch,
              surface->format->format, s.window_events};
    Shown& last = shown_in(now.window);
    const bool whole = full_frames() || !(now == last); // `now` as the damage expects it
    now.picture = damage.picture + 1;
    if (!send(sdl, surface, source, damage, whole)) {
        last = Shown{};
        return D3DERR_INVALIDCALL;
    }
    last = now;
    sent = true;
    return D3D_OK;
}

} // namespace standin::d3d9
