// Starts SDL's video the first time a window is made and stops it at process exit.
// With SDL_VIDEODRIVER unset, only a real display (X11, then Wayland) is accepted: SDL
// would otherwise fall back to its invisible offscreen driver and the program would run
// unseen. The dummy and offscreen drivers are used only when SDL_VIDEODRIVER names them.
#include "win32/layer.h"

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

// SDL_VIDEODRIVER names the driver: take it, but never a headless one it did not name
// alone (a list such as "x11,offscreen" could fall through to it).
bool start_requested(const char* requested, std::string& error)
{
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

} // namespace

namespace standin::win32::detail {

bool video_acquire()
{
    if (video.running) {
        return true;
    }
    // The device draws in software and presents through the window surface; a surface
    // backed by a GL texture would only add a (often software) GL stack: ~90 MiB and
    // most of a core under Xvfb. An explicit SDL_FRAMEBUFFER_ACCELERATION still wins.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
