// What the layer asks a Wayland compositor before SDL starts on it, and whether SDL's
// connection to it failed. SDL 2.26's Wayland video crashes at start on a compositor
// without a seat (it takes the seat's input as given), and a compositor without an output
// can show no window: either is refused with its reason instead. The question is asked
// with a bound, as every wait of the layer.
#include "win32/sdl/layer.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>

namespace {

struct Globals {
    bool seat = false;
    bool output = false;
};

void on_global(void* data, wl_registry* /*registry*/, uint32_t /*name*/, const char* interface,
               uint32_t /*version*/)
{
    auto* globals = static_cast<Globals*>(data);
    globals->seat = globals->seat || std::strcmp(interface, "wl_seat") == 0;
    globals->output = globals->output || std::strcmp(interface, "wl_output") == 0;
}

void on_global_remove(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

const wl_registry_listener registry_listener = {on_global, on_global_remove};

void on_done(void* data, wl_callback* /*callback*/, uint32_t /*serial*/)
{
    *static_cast<bool*>(data) = true;
}

const wl_callback_listener done_listener = {on_done};

// How long the compositor has to answer; once a signal asks the program to close, how
// much longer at most. A working compositor answers at once, and the close is carried out
// once the window exists: cutting the question short would report a compositor that did
// not answer and end the program as a failure instead.
constexpr Uint64 answer_wait_ms = 2000;
constexpr Uint64 answer_wait_after_signal_ms = 500;

// wl_display_roundtrip with a bound: every event up to the answer to a sync request,
// read as it comes, until the bound passes.
bool bounded_roundtrip(wl_display* display)
{
    bool done = false;
    wl_callback* callback = wl_display_sync(display);
    wl_callback_add_listener(callback, &done_listener, &done);
    Uint64 deadline = SDL_GetTicks64() + answer_wait_ms;
    bool signalled = false;
    bool failed = false;
    while (!done && !failed) {
        while (!failed && wl_display_prepare_read(display) != 0) {
            failed = wl_display_dispatch_pending(display) < 0;
        }
        const Uint64 now = SDL_GetTicks64();
        if (!signalled && standin::win32::detail::close_signalled()) {
            signalled = true;
            deadline = std::min(deadline, now + answer_wait_after_signal_ms);
        }
        if (failed || done || now >= deadline) {
            if (!failed) {
                wl_display_cancel_read(display);
            }
            break;
        }
        wl_display_flush(display);
        pollfd ready = {wl_display_get_fd(display), POLLIN, 0};
        const int wait_ms = static_cast<int>(std::min<Uint64>(deadline - now, 50));
        if (poll(&ready, 1, wait_ms) > 0) {
            failed =
                wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0;
        } else {
            wl_display_cancel_read(display);
        }
    }
    wl_callback_destroy(callback);
    return done;
}

} // namespace

namespace standin::win32::detail {

std::string wayland_refusal()
{
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) {
        return "no Wayland compositor to connect to";
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &globals);
    const bool answered = bounded_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered) {
        return "the Wayland compositor did not answer within " + std::to_string(answer_wait_ms) +
               " ms";
    }
    if (!globals.output) {
        return "the Wayland compositor has no output to show a window on";
    }
    if (!globals.seat) {
        return "the Wayland compositor has no seat (no keyboard or pointer), which SDL needs";
    }
    return {};
}

// SDL reports a failed Wayland connection as a quit request, and nothing else: the display
// says whether its connection failed.
void check_wayland_connection()
{
    for (HWND window : live_windows()) {
        const WindowRecord* record = find_window(window);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (record == nullptr || SDL_GetWindowWMInfo(record->frame->sdl, &info) != SDL_TRUE) {
            continue;
        }
        if (info.subsystem == SDL_SYSWM_WAYLAND &&
            wl_display_get_error(info.info.wl.display) != 0) {
            leave_display_lost("the connection to the Wayland display was lost");
        }
        return;
    }
}

} // namespace standin::win32::detail
