// Inside the stand-in only, beside the SDL backend: the SDL window behind a window handle,
// for the device's tests and the capture tool, which look at or drive the window itself.
// No program path calls it. Not part of the seam.
#pragma once

#include "win32/types.h"

struct SDL_Window;

namespace standin::win32 {

// The SDL window of a live window handle; null for any other handle.
SDL_Window* sdl_window(HWND window);

} // namespace standin::win32
