// The program's own window and device, made by WinMain's own start (app/winmain.h) on
// whatever video driver SDL_VIDEODRIVER names (the dummy one, for a headless run), presenting
// without waiting: the frame cycle run headless for the capture, the behaviour tests, the
// soak and the benchmarks.
#pragma once

#include "graphics/platform.h"

#include <string>

struct SDL_Window;

class HeadlessProgram {
public:
    // start_program: the window class, the 800 x 600 window shown, setup_device and
    // set_projection(800, 600). On failure ready() is false and error() says so.
    HeadlessProgram();
    // The window destroyed, the quit message taken, then stop_program.
    ~HeadlessProgram();
    HeadlessProgram(const HeadlessProgram&) = delete;
    HeadlessProgram& operator=(const HeadlessProgram&) = delete;

    bool ready() const;
    const std::string& error() const { return error_; }
    HWND window() const { return window_; }
    SDL_Window* sdl() const;

private:
    HINSTANCE instance_ = nullptr;
    HWND window_ = nullptr;
    std::string error_;
};
