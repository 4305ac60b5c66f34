// The program's own window and device, made as WinMain makes them but never shown and
// presenting without waiting, for running the frame cycle headless: the capture, the
// behaviour tests, the soak and the benchmarks.
#pragma once

#include "graphics/platform.h"

#include <string>

struct SDL_Window;

class HeadlessProgram {
public:
    // A window of a class of window_procedure, 800 x 600, then setup_device and
    // set_projection(800, 600). On failure ready() is false and error() says why.
    HeadlessProgram();
    // release_device, the window destroyed, the quit message taken, the class gone.
    ~HeadlessProgram();
    HeadlessProgram(const HeadlessProgram&) = delete;
    HeadlessProgram& operator=(const HeadlessProgram&) = delete;

    bool ready() const;
    const std::string& error() const { return error_; }
    HWND window() const { return window_; }
    SDL_Window* sdl() const;

private:
    HINSTANCE instance_ = nullptr;
    bool registered_ = false;
    HWND window_ = nullptr;
    std::string error_;
};
