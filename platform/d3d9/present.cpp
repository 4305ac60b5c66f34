#include "d3d9/present.h"

#include "d3d9/d3d9.h"
#include "d3d9/stretch.h"
#include "win32/client_area.h"

#include <array>
#include <atomic>
#include <thread>

namespace standin::d3d9 {
namespace {

constexpr int kMaxBoxes = 256; // damaged boxes per present: at least one per row of tiles

struct PresentState {
    std::atomic<bool> immediately{false};
    std::atomic<bool> skipped{false};
    std::atomic<bool> full{false};
    std::atomic<const PacerClock*> clock{nullptr}; // null: kRealClock
    std::atomic<std::uint64_t> pictures{0};        // numbers handed out to sent pictures
    PresentObserver observer = nullptr;
    void* observer_context = nullptr;
    std::array<PixelBox, kMaxBoxes> boxes{};
    std::array<win32::ClientRect, kMaxBoxes> rects{};
    PresentFigures figures;
};

PresentState& state()
{
    static PresentState present;
    return present;
}

std::chrono::steady_clock::time_point steady_now()
{
    return std::chrono::steady_clock::now();
}

void steady_sleep_until(std::chrono::steady_clock::time_point deadline)
{
    std::this_thread::sleep_until(deadline);
}

const PacerClock kRealClock{steady_now, steady_sleep_until, win32::display_refresh_rate};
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

// Stretches each box into the client area; returns the destination rectangles that changed
// (empty ones left out).
int stretch_boxes(const win32::ClientPixels& client, const PixelRect& source, int boxes)
{
    PresentState& s = state();
    const PixelRect to{client.pixels, client.width, client.height, client.pitch};
    int rects = 0;
    for (int i = 0; i < boxes; ++i) {
        const PixelBox box = s.boxes[static_cast<std::size_t>(i)];
        const PixelBox d = stretched_box(box, source.width, source.height, to.width, to.height);
        if (d.left >= d.right || d.top >= d.bottom) {
            continue;
        }
        stretch_box(source, to, box);
        s.rects[static_cast<std::size_t>(rects++)] = {d.left, d.top, d.right, d.bottom};
    }
    return rects;
}

// Sends the boxes of source (all of it, or the damage) to the window as picture `picture`.
win32::Shown send(HWND window, const win32::ClientPixels& client, const PixelRect& source,
                  const Damage& damage, bool whole, std::uint64_t picture)
{
    PresentState& s = state();
    int boxes = 1;
    if (whole) {
        s.boxes[0] = {0, 0, source.width, source.height};
    } else {
        boxes = damaged_boxes(damage, s.boxes);
    }
    const int rects = stretch_boxes(client, source, boxes);
    const win32::Shown shown = win32::show_client_rects(window, s.rects.data(), rects, picture);
    if (shown != win32::Shown::failed) {
        ++s.figures.presents;
        s.figures.rectangles += rects;
        for (int i = 0; i < rects; ++i) {
            const win32::ClientRect& r = s.rects[static_cast<std::size_t>(i)];
            s.figures.pixels += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
        }
    }
    return shown;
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

// The window gets only the damage when it still shows this device's last picture; else, or
// when it lost some of it while the damage went, the whole back buffer.
HRESULT present_back_buffer(HWND window, const PixelRect& source, const Damage& damage,
                            std::uint64_t& picture, bool& sent)
{
    sent = false;
    win32::ClientPixels client;
    const win32::Client found = win32::client_pixels(window, client);
    if (found != win32::Client::ready) {
        return found == win32::Client::empty ? D3D_OK : D3DERR_INVALIDCALL;
    }
    const std::uint64_t next = ++state().pictures;
    bool whole = full_frames() || picture == 0 || client.picture != picture;
    win32::Shown shown = send(window, client, source, damage, whole, next);
    if (shown == win32::Shown::lost &&
        win32::client_pixels(window, client) == win32::Client::ready) {
        shown = send(window, client, source, damage, true, next);
    }
    if (shown == win32::Shown::failed) {
        return D3DERR_INVALIDCALL;
    }
    picture = next;
    sent = true;
    return D3D_OK;
}

} // namespace standin::d3d9
