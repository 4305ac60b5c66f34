// Starts SDL's video the first time a window is made and stops it at process exit.
// With SDL_VIDEODRIVER unset, only a real display (X11, then Wayland) is accepted: SDL
// would otherwise fall back to its invisible offscreen driver and the program would run
// unseen. The dummy and offscreen drivers are used only when SDL_VIDEODRIVER names them.
// It also picks the window surface the device presents into, per driver.
#include "win32/sdl/layer.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

struct VideoState {
    bool running = false;
    bool exit_hook = false;
};

VideoState video;

bool is_headless(const char* driver)
{
    return driver != nullptr &&
           (SDL_strcasecmp(driver, "dummy") == 0 || SDL_strcasecmp(driver, "offscreen") == 0);
}

void shut_down_at_exit()
{
    if (video.running) {
        video.running = false;
        SDL_Quit();
    }
}

// The Wayland compositor SDL would start on, refused beforehand where SDL would crash or
// could show nothing; true when SDL may go ahead.
bool wayland_acceptable(std::string& error)
{
    const std::string why = standin::win32::detail::wayland_refusal();
    if (!why.empty()) {
        error += (error.empty() ? "" : "; ") + std::string("wayland: ") + why;
    }
    return why.empty();
}

// SDL_VIDEODRIVER names the driver: take it, but never a headless one it did not name
// alone (a list such as "x11,offscreen" could fall through to it).
bool start_requested(const char* requested, std::string& error)
{
    if (SDL_strcasecmp(requested, "wayland") == 0 && !wayland_acceptable(error)) {
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return false;
    }
    const char* chosen = SDL_GetCurrentVideoDriver();
    if (is_headless(chosen) && !is_headless(requested)) {
        error = std::string("SDL chose the headless driver ") + chosen;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

// Whether a Wayland compositor can be asked at all. Asking without one makes the Wayland
// client library complain on stderr, which a user with no display should not see.
bool wayland_possible()
{
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name != nullptr && *name != '\0') {
        return true;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return runtime != nullptr && *runtime != '\0' &&
           std::filesystem::exists(std::filesystem::path(runtime) / "wayland-0");
}

bool start_display(std::string& error)
{
    for (const char* name : {"x11", "wayland"}) {
        if (std::strcmp(name, "wayland") == 0 && !wayland_possible()) {
            error += (error.empty() ? "" : "; ") +
                     std::string("wayland not available (no compositor found)");
            continue;
        }
        if (std::strcmp(name, "wayland") == 0 && !wayland_acceptable(error)) {
            continue;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, name);
        const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!started) {
            error += (error.empty() ? "" : "; ") + std::string(SDL_GetError());
        }
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (started) {
            return true;
        }
    }
    return false;
}

// The device draws in software and presents through the window surface. X11 and the
// headless drivers have a surface of their own; a GL texture behind it would only add a
// (often software) GL stack, ~90 MiB and most of a core under Xvfb. SDL on Wayland has
// none and gives one only through that texture, so it is turned on there and only
// there. SDL lets an explicit SDL_FRAMEBUFFER_ACCELERATION win over both.
void choose_present_path()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    const bool own_surface =
        driver != nullptr && (SDL_strcmp(driver, "x11") == 0 || SDL_strcmp(driver, "dummy") == 0 ||
                              SDL_strcmp(driver, "offscreen") == 0);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, own_surface ? "0" : "1");
}

} // namespace

namespace standin::win32::detail {

bool can_present(SDL_Window* window, std::string& why)
{
    if (SDL_GetWindowSurface(window) != nullptr) {
        return true;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    why = std::string("the ") + (driver != nullptr ? driver : "video") +
          " display gives no surface to draw the window in";
    if (const char* error = SDL_GetError(); *error != '\0') {
        why += std::string(": ") + error;
    }
    if (const char* forced = std::getenv("SDL_FRAMEBUFFER_ACCELERATION")) {
        why += std::string(" (SDL_FRAMEBUFFER_ACCELERATION is ") + forced + ")";
    }
    return false;
}

// A window that SDL draws through OpenGL (on Wayland: its window surface is a GL texture)
// fails when the display has no working EGL driver; SDL then says "EGL not initialized"
// or names EGL or OpenGL otherwise. That is no shortage of memory but a display this
// system cannot draw on. Only SDL's own "Out of memory" is one.
void fail_window_creation(const char* sdl_error)
{
    const std::string error = sdl_error != nullptr ? sdl_error : "";
    if (error.find("Out of memory") != std::string::npos) {
        fail(ERROR_NOT_ENOUGH_MEMORY, "SDL: " + error);
        return;
    }
    if (error.find("EGL") != std::string::npos || error.find("OpenGL") != std::string::npos) {
        const char* driver = SDL_GetCurrentVideoDriver();
        fail(ERROR_NOT_SUPPORTED, std::string("SDL: a window on ") +
                                      (driver != nullptr ? driver : "this display") +
                                      " is drawn through OpenGL (EGL), which found no "
                                      "working driver (Mesa's libegl-mesa0, say): " +
                                      error);
        return;
    }
    fail(ERROR_NOT_SUPPORTED, "SDL: " + error);
}

bool video_acquire()
{
    if (video.running) {
        return true;
    }
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    std::string error;
    const bool started = requested != nullptr && *requested != '\0'
                             ? start_requested(requested, error)
                             : start_display(error);
    if (!started) {
        fail(ERROR_DEVICE_NOT_AVAILABLE, "SDL: " + error);
        return false;
    }
    video.running = true;
    choose_present_path();
    watch_display_connection();
    if (!video.exit_hook) {
        video.exit_hook = true;
        std::atexit(shut_down_at_exit);
    }
    return true;
}

bool video_running()
{
    return video.running;
}

} // namespace standin::win32::detail
