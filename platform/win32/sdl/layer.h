// Inside the window layer's SDL backend only (X11 and Wayland): a window's frame, and what
// the backend's pieces (frame, events, keys, show, video, the displays, signals, the icon,
// the client area) tell each other, beside the hooks every backend provides (backend.h).
#pragma once

#include "win32/backend.h"

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

namespace standin::win32::detail {

// video.cpp: SDL's video starts on first need and stops at process exit.
bool video_acquire();
bool video_running();
// Whether the device can present into the window: false, with the reason, where the
// driver gives no surface to draw into.
bool can_present(SDL_Window* window, std::string& why);
// Records why SDL could not make a window, with a code for the kind of failure: SDL
// reports every one alike.
void fail_window_creation(const char* sdl_error);

// icon.cpp: the window shows the program's icon (taskbars, Alt+Tab), where the driver can.
void set_program_icon(SDL_Window* window);

// wayland.cpp: why SDL must not start on the Wayland compositor, or nothing.
std::string wayland_refusal();

// client_area.cpp: a window surface as Present last found it; another one, or the same
// one resized, holds none of what was shown.
struct SurfaceKey {
    const SDL_Surface* surface = nullptr;
    const void* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    Uint32 format = 0;
    bool operator==(const SurfaceKey&) const = default;
};

} // namespace standin::win32::detail

namespace standin::win32::backend {

// frame.cpp: a window's SDL window, where it was asked to be and how large (its outer size,
// until the window manager has framed it), and where its show stands.
struct Frame {
    SDL_Window* sdl = nullptr;
    Uint32 sdl_id = 0;
    POINT outer_origin = {0, 0};
    int outer_width = 0;
    int outer_height = 0;
    bool frame_fitted = false;
    // Shown, but the window manager has not mapped it yet (see map_window).
    bool map_pending = false;
    Uint64 map_asked_at = 0;
    Uint64 map_checked_at = 0;
    // The surface the picture the window shows was drawn into (client_area.cpp).
    detail::SurfaceKey surface_key;
};

} // namespace standin::win32::backend

namespace standin::win32::detail {

// frame.cpp: the window of an SDL window, or null.
HWND window_from_sdl_id(Uint32 id);

// keys.cpp: a physical key as the platform reports it in a key message.
std::optional<KeyCode> key_from_scancode(SDL_Scancode scancode, bool num_lock);

// x11.cpp: whether the display may have events for the program that SDL has not taken
// yet. On X11, `read` also asks whether the server has sent any (one poll of the connection,
// the cheapest system call that can tell); without it only what is already in Xlib's queue
// counts. Other drivers are always asked.
bool events_waiting(SDL_Window* window, bool read);
// x11.cpp: on X11 one round trip to the server, after which every event it made before has
// come; elsewhere nothing.
void round_trip(SDL_Window* window);

// x11.cpp: whether something on the display frames the window, and a clean
// exit when the display goes away under the program.
bool window_manager_running(SDL_Window* window);
void watch_display_connection();

// x11.cpp: on X11 the layer maps and unmaps windows itself, with a bound, so
// SDL's own show and hide (which wait for the server's notice with none) find the work
// done. Elsewhere these do nothing and SDL's calls do it all.
enum class MapResult {
    not_x11, // the driver is not X11: SDL_ShowWindow shows it
    mapped,  // mapped: SDL_ShowWindow returns at once
    pending, // asked, not mapped within the bound (or a signal came): ask again later
};
MapResult map_window(SDL_Window* window);
void ask_map_again(SDL_Window* window);
bool is_mapped(SDL_Window* window);
// Unmapped on X11 (or not X11): SDL_HideWindow has nothing left to wait for.
bool unmap_window(SDL_Window* window);
// Whether the window is maximised now. On X11 the window manager's word for it: SDL
// forgets it when a minimised window comes back, though the window stays maximised.
bool is_maximized(SDL_Window* window);

// show.cpp: windows whose map is pending are shown once the window manager maps them.
void follow_pending_maps();

// signals.cpp: whether SIGINT or SIGTERM came; take_ clears the flag.
bool close_signalled();
bool take_close_signal();
// The name the line of a signal's deadline starts with: the first window's title.
void name_program(const char* name);

// display_lost.cpp: one line on stderr, "NAME: what", and the process ends at once with
// exit code 1, without the exit handlers, which would go on using the display.
[[noreturn]] void leave_display_lost(const char* what);

// wayland.cpp: when SDL's Wayland connection has failed (the compositor gone), the
// process ends so; otherwise nothing.
void check_wayland_connection();

} // namespace standin::win32::detail
